// The faces of one coordination polyhedron: the convex hull of its ligands
// as seen from the central atom. Triangles that leave every other vertex and
// the centre on one side are candidates; pairs of candidates that meet flat
// (or nearly so, minDihedralAngle) across a common edge become one four-cornered face;
// every final face is also written as one or two volume triangles.
//
// The volume triangles tile the hull once, also where a ligand lies halfway
// along an edge or inside a face, and where four corners are only nearly in
// one plane: those faces are split so that their halves do not overlap and
// fold outward, and no triangle of a flat face is merged a second time.
// Four corners nearly in one plane of which one lies inside the triangle of
// the other three are a low cap of three triangles, no quadrilateral: such
// a pair keeps its own two triangles, and the third is left free like any
// other candidate.
//
// Where five or more ligands lie in one facet of the hull, every triangle of
// them is a candidate and the pairs cover the facet more than once. When the
// volume triangles do not cover each facet exactly once (their areas add up
// to more or less than its outline's), or one of them lies in no facet (the
// hexagonal-prism branch meets six ligands at one coordinate whose other six
// lie in no plane), the search is made again with each facet of five or
// more ligands laid out whole, the other facets by pairs as before, without
// that branch. Such a facet is a fan from one corner over its outline (corners
// and the ligands on its edges; ligands inside it are no vertices), taken two
// triangles at a time as four-cornered faces and a last triangle. The corner
// is chosen by geometry alone (shortest fan, then nearest the central atom,
// then smallest x, y, z), so the faces do not depend on the ligand order.
// Polyhedra the pair search tiles keep its faces.
//
// Vertex numbers in face texts are written as decimal integers, sorted as
// text and joined by single blanks ("1 10 2" for the vertices 1, 2, 10).
#pragma once

#include <string>
#include <vector>

#include "geometry/primitives.hpp"
#include "model/model.hpp"

namespace kavrin {

// Clears FacesNo, VolFaces, IPFaces and entries 1..100 of Faces, CPFaces,
// AdjacentFaces, DAngles and PartVolumes of every asymmetric-unit record of
// both sides (AC[1..AClength], AA[1..AAlength]). Run before each geometry run.
void InitializeFaces(Model& m);

// Finds the faces of the polyhedron loaded in w (LA[0] the central atom,
// LA[1..ligands] the ligands in bond order, fractional and Cartesian) for
// record AC[index] (Side::Cation) or AA[index] (Side::Anion).
// - Renumbers the vertices by label text, coordinates rounded to 8 decimals,
//   and leaves them in w.LA / w.ligands; with cs, vertices closer than
//   maxSplitDistance are first merged into one averaged vertex labelled "i-j".
// - cs = false fills SplitTable, SBondCoorX/Y/Z (1..vertex count), then
//   FacesNo, Faces, VolFaces, CPFaces of the record.
// - cs = true fills only IPFaces (faces of the merged polyhedron).
// Returns false when the polyhedron has more than 100 volume triangles: then
// w.TMFaces is set and no face field was written (SplitTable and SBondCoor
// may have been); the caller shows the face-limit message and ends the run.
bool GetFaces(Model& m, PolyhedronWork& w, Side side, int index, bool cs);

// True when the triangle of vertices i, j, k of w leaves the other vertices
// and the central atom (LA[0]) on one side of its plane (points on the plane
// do not count).
bool TrueFace(const PolyhedronWork& w, int i, int j, int k);

// The vertex list text of the given vertex numbers: sorted as text, each
// once, joined by single blanks.
std::string VertexList(std::vector<int> vertices);
// The vertex numbers a face text names, in order (blanks between them, of
// any number); an entry that is no whole number reads as 0.
std::vector<int> FaceVertices(const std::string& text);

// Rewrites Faces of AC[index] (Side::Cation) or AA[index] into display
// form: each vertex number replaced by its SplitTable label, a single-blank
// entry after every four-vertex face; DispFacesNo is the new entry count
// (= VolFaces).
void FixFaces(Model& m, Side side, int index);

}  // namespace kavrin
