#include "geometry/geometry_run.hpp"

#include <chrono>

#include "geometry/faces.hpp"
#include "geometry/ideal_polyhedra.hpp"
#include "geometry/volume.hpp"

namespace kavrin {

bool RunGeometry(Model& m, Messages& msg)
{
    const auto start = std::chrono::steady_clock::now();
    m.ShowingPolGeom = true;
    InitializeFaces(m);

    const int side = m.ShowCations ? 1 : 2;
    if (!GetVolume(m, side, msg)) {
        m.ShowingPolGeom = false;
        return false;
    }
    GetCentroids(m, side, msg);
    GetIdealPolyhedra(m, side);

    // Dihedral angles (both sides), then opposing bonds and 123-45 averages
    // (cations only, each when its option is set) follow here.

    m.timeelapsed3 = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return true;
}

}  // namespace kavrin
