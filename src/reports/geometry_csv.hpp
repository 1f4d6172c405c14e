// The coordination geometry as delimited text for spreadsheets: the
// polyhedron geometry (one row per central atom with its distances, fitted
// sphere, eccentricity, sphericity, volumes and distortions), the opposing
// bonds and the 123-45 bond averages of the cation polyhedra.
#pragma once

#include <string>
#include <vector>

#include "model/model.hpp"

namespace kavrin {

// The polyhedra of the cations (Side::Cation) or of the anions (Side::Anion),
// asymmetric unit only, with sep between the fields.
std::vector<std::string> SavePolGeomCSVLines(const Model& m, Side side, char sep);
// Writes SavePolGeomCSVLines to FN (UTF-8 with byte-order mark, CR LF).
void SavePolGeomCSV(const Model& m, Side side, const std::string& FN, char sep);

// The opposing-bond rows of the cations of coordination 6 to 9 (asymmetric
// unit): per row the two bond lengths, the angle, the kind ("IP", "OOP",
// "OOP*") and the two ligands.
std::vector<std::string> SaveOppBondsCSVLines(const Model& m, char sep);
// Writes SaveOppBondsCSVLines to FN (UTF-8 with byte-order mark, CR LF).
void SaveOppBondsCSV(const Model& m, const std::string& FN, char sep);

// The mean of bonds 1 to 3 and of bonds 4 and 5 of every cation with at
// least five ligands of its first ligand species (asymmetric unit).
std::vector<std::string> Save123_45AveragesCSVLines(const Model& m, char sep);
// Writes Save123_45AveragesCSVLines to FN (UTF-8 with byte-order mark, CR LF).
void Save123_45AveragesCSV(const Model& m, const std::string& FN, char sep);

}  // namespace kavrin
