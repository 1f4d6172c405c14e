/*
 * Runs one geometry pass for the shown side in a fixed order: faces cleared, volumes, centroids,
 * ideal polyhedra and dihedrals, then opposing bonds and averages for cations only, timing the
 * whole pass into timeelapsed3.
 */
#include "geometry/geometry_run.hpp"

#include <chrono>

#include "geometry/dihedrals.hpp"
#include "geometry/faces.hpp"
#include "geometry/ideal_polyhedra.hpp"
#include "geometry/opposing_bonds.hpp"
#include "geometry/volume.hpp"

namespace kavrin {

bool RunGeometry(Model& m, Messages& msg)
{
    const auto start = std::chrono::steady_clock::now();
    m.ShowingPolGeom = true;
    InitializeFaces(m);

    const Side side = ShownSide(m);
    if (!GetVolume(m, side, msg)) {
        // Cleared again so that a failed run leaves no geometry marked as shown; timeelapsed3
        // keeps its earlier value.
        m.ShowingPolGeom = false;
        return false;
    }
    GetCentroids(m, side, msg);
    GetIdealPolyhedra(m, side);

    GetDihedrals(m, side);
    // Opposing bonds and 123-45 averages belong to the cation side only.
    if (side == Side::Cation) {
        if (m.settings.sections.opposingBonds) GetOpposingBonds(m, msg);
        if (m.settings.sections.averages123_45) Get123_45Averages(m);
    }

    m.timeelapsed3 = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return true;
}

}  // namespace kavrin
