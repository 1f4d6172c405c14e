// One coordination-geometry run over the current calculation, for the side
// shown: faces and volumes, centroids and fitted spheres, ideal polyhedra.
#pragma once

#include "model/messages.hpp"
#include "model/model.hpp"

namespace kavrin {

// Runs the geometry of the side shown (ShowCations) on a calculated model:
// InitializeFaces, GetVolume, GetCentroids, GetIdealPolyhedra, with the
// elapsed seconds in timeelapsed3 and ShowingPolGeom set.
// Returns false when a polyhedron has too many faces: the face-limit message
// has been shown, ShowingPolGeom is false again and timeelapsed3 unchanged.
bool RunGeometry(Model& m, Messages& msg);

}  // namespace kavrin
