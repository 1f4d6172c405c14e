// The detailed charge-distribution reports: polyhedron by polyhedron, the
// ligands with distances and bond weights (split into subpolyhedra where
// there are several), how the charges of one kind of atom are spread over
// the atoms of the other kind, the bond valences, and a synopsis.
//
// Both writers build the same six blocks from two points of view: the
// central atoms are the cations for DetCatList and the anions for DetAnList.
#pragma once

#include <string>
#include <vector>

#include "model/messages.hpp"
#include "model/model.hpp"

namespace kavrin {

// Cation-centred detailed report.
// Omit leaves the bonds of weight at most 0.001 out of the polyhedra and
// the distribution around the cations (never the first line of an atom).
// A ligand anion that received no charge is named through msg, once per
// bond, and the report goes on.
std::vector<std::string> DetCatList(const Model& m, bool Omit, Messages& msg);
// Anion-centred detailed report.
std::vector<std::string> DetAnList(const Model& m, bool Omit, Messages& msg);

// The block titles of a detailed report centred on side, in report order,
// as written in the report, where each stands exactly once. The main window
// offers them as sections of the shown text.
std::vector<std::string> DetailedSectionTitles(Side side);

}  // namespace kavrin
