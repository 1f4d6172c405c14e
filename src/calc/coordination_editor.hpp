// The rows of the coordination editor: for every central atom of the
// asymmetric unit its ligands by increasing distance, interleaved with the
// central atoms of the same kind that lie closer than a ligand, each row
// inside ("Y") or outside ("N") the polyhedron. OK turns each atom's
// boundary into its polyhedron-specific radius Nearest.
//
// Entry [0] of an atom is its header: label, number of rows, coordination
// number ("Fe1 7 6"). Entries [1..] are rows, fields separated by blanks:
// ligand number (1, 2, ... by distance; "#" for a central-atom row), label
// without a leading "*", distance as "0.0000", distance at full precision
// (xFloatToStr), "Y" or "N". Every ligand has its own row, also when
// symmetry-equivalent ligands lie at the same distance.
#pragma once

#include <string>
#include <vector>

#include "model/messages.hpp"
#include "model/model.hpp"

namespace kavrin {

struct CoordinationEditorData {
    // Index i (from 1) is central atom i of AC / AA; index 0 unused.
    std::vector<std::vector<std::string>> MCCats, MCAns;
};

// Builds both sides from the current bond lists (refreshing the second
// coordination sphere of each side); every row starts inside.
void LoadData(Model& m, Messages& msg, CoordinationEditorData& d);

// A double click on row R (from 1) of an atom's entry: an outside row
// brings rows 1..R inside, an inside row puts the rows after R outside.
// A central-atom row and the central-atom rows above it up to the previous
// ligand go outside, so the boundary falls on a ligand row. The header's
// coordination number becomes that ligand's number, which is returned.
int SetBoundary(std::vector<std::string>& entry, int R);

// OK: for every atom of both sides, Nearest = full-precision distance of the
// first row whose number field holds the header's coordination number (an
// atom whose number matches no row keeps its Nearest); coordinationThreshold =
// PolyhedronSpecific.
void ApplyCoordinationEditor(Model& m, const CoordinationEditorData& d);

// The ligand rows of the atom labelled label (cations searched first), -1
// when no atom has the label.
int LigandCount(const CoordinationEditorData& d, const std::string& label);

// The boundary of the atom labelled label (cations searched first) set
// after its n-th nearest ligand, as a double click on that ligand's row
// does. False when no atom has the label or it has fewer than n ligands.
bool SetCoordinationNumber(CoordinationEditorData& d, const std::string& label, int n);

}  // namespace kavrin
