// The pictures of a calculated structure: one coordination polyhedron, or
// the unit cell with every polyhedron of a side, as scenes ready to be
// projected (geometry/projection.hpp), and the facts printed under a
// polyhedron's picture.
//
// A picture draws by default the bonded polyhedron: its corners are the
// ligands that count as bonds (BondedLigands); a weaker ligand is drawn with
// a dashed bond and is no corner. Switched to all ligands, every ligand
// inside the coordination threshold is a corner. A set of corners that bounds
// no solid (fewer than four, all on a line or in a plane) is drawn as atoms
// and bonds only.
//
// Faces are those of the geometry analysis when it has run for the side and
// the corners are the very ligands it analysed (so a picture and the face
// list of the geometry report agree); otherwise the convex hull of the
// corners. A symmetry-generated central atom is drawn with the polyhedron of
// its asymmetric-unit site carried over by the copy's operator, so every
// copy has its site's ligands, weights and faces whatever the threshold mode.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "geometry/projection.hpp"
#include "model/model.hpp"

namespace kavrin {

// Sphere radius per Å of covalent radius, and the bond sticks' radius.
inline constexpr double SphereScale = 0.35;
inline constexpr double StickRadius = 0.08;

// Which ligands are the corners of a polyhedron's picture.
enum class LigandSet { Bonded, AllInsideRadius };

// A ligand counts as a bond when its ECoN weight is at least this: a tenth
// of a full bond, reached about 22 % beyond the weighted mean bond length.
// On the 32 structures of the test collection every ordinary cation comes
// out as the polyhedron a chemist names (Ti in rutile an octahedron, Si in
// quartz and the zeolites a tetrahedron, Be and Al in beryl a tetrahedron
// and an octahedron, La in LaMnO3 eight-fold, Pb in PbFCl nine-fold, the
// fifth oxygen of the square pyramid in YBCO at 0.20 and the long bonds of
// (Ti,Zr) in PZT at 0.16 kept), while the far oxygens of rutile (below
// 0.001), of La in LaMnO3 (0.08 and less) and of Ca in CaTiO3 (0.05) are
// left out.
inline constexpr double BondedWeight = 0.1;

// ECoN weighs each ligand species on its own, so a species met only in the
// next shell gets full weights among itself (hydroxyl oxygens at 3.1-3.9 Å
// around the silicon of kaolinite, beyond its four oxide oxygens at 1.6 Å).
// A ligand farther than this many times the polyhedron's shortest bond is
// therefore no bond whatever its weight. Real heteroligand polyhedra stay
// well inside it: Pb-Cl over Pb-F in PbFCl is 1.26.
inline constexpr double FarShellRatio = 1.5;

// The bonds of an asymmetric-unit record that count: entry j - 1 for ligand
// j (1 .. Coor). Bonds without a computed weight count.
std::vector<bool> BondedLigands(const TAtoms& site);

// True when the record's faces come from the geometry analysis: it has run
// for this side and the record is one of the asymmetric unit.
bool HasGeometryFaces(const Model& m, Side side, int index);

// The faces of record `index` of a side, each as ligand numbers (1 .. Coor
// of the record's asymmetric-unit site) in order around the face; empty
// when the corners bound no solid.
std::vector<std::vector<int>> PolyhedronFaces(const Model& m, Side side, int index,
                                              LigandSet ligands = LigandSet::Bonded);

// The polyhedron of one record: the central atom and all its ligands,
// labelled, weak bonds dashed, the faces in the central atom's colour.
Scene PolyhedronScene(const Model& m, Side side, int index, LigandSet ligands = LigandSet::Bonded);

// The elements of the central atoms of a side (asymmetric unit), in the
// order they first appear.
std::vector<std::string> CentralElements(const Model& m, Side side);

// The unit cell of a calculated structure: its edges, the polyhedron of
// every central atom of the side (generated copies included) whose element
// is not hidden, and every other atom of the cell as a sphere. Atoms on the
// cell's faces, edges and corners are drawn on every one of them. With the
// bonded polyhedra the weak ligands are left out: a cell full of dashed
// bonds to atoms outside it would hide the polyhedra.
Scene StructureScene(const Model& m, Side side, const std::set<std::string>& hiddenElements,
                     LigandSet ligands = LigandSet::Bonded);

// "Ti1   CN 14   ECoN 5.989   bonded polyhedron of 6   V 9.872 Å³ (hull)
// ideal polyhedron: run Coordination geometry": the line under a
// polyhedron's picture, saying which ligands are drawn. The volume and the
// ideal polyhedron are the geometry analysis's when its faces are drawn;
// otherwise the volume is the hull's.
std::string PolyhedronCaption(const Model& m, Side side, int index, LigandSet ligands = LigandSet::Bonded);

// The pictures kavrin-cli --svg writes: one SVG per central atom of the
// asymmetric unit of a side, in its starting view, labelled, with its file
// name (PictureFileName).
struct NamedPicture {
    std::string fileName;
    std::string svg;
};
std::vector<NamedPicture> PolyhedronPictures(const Model& m, Side side, LigandSet ligands = LigandSet::Bonded);

// TITLE-LABEL.svg, with characters that do not belong in a file name
// replaced by '_'.
std::string PictureFileName(const std::string& title, const std::string& label);

}  // namespace kavrin
