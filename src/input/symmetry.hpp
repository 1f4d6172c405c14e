// Completing the unit cell: cell values and the fractional/Cartesian
// matrices, the central-atom records of the asymmetric unit, the
// symmetry-generated sites (appended to the atom-site table with a "*"
// before the parent label), their multiplicities and records.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "input/structure_description.hpp"
#include "model/model.hpp"

namespace kavrin {

// Cell texts to numbers; angles also in radians. A cell that cannot hold
// atoms (a value that is no finite number, an angle outside (0, 180), no
// volume, or a volume or shortest translation far below any real
// structure) ends the command with "Invalid unit-cell parameters.".
void PrepareUnitCell(Model& m);
// Fills TM (fractional to Cartesian) and its inverse TMT.
void TransformationMatrix(Model& m);
// Loads AC[1..AClength] and AA[1..AAlength] from the asymmetric-unit rows.
void LoadRecords(Model& m);
// Applies every operator to every site and appends the new positions.
// parsed: the operators of m.SymOpArray as ParseSymmetryOperator gave them,
// in the same order; without them the texts are parsed here.
void GenerateAtoms(Model& m, const std::vector<SymmetryOperator>& parsed = {});
// Writes column 4 of every site row and of its generated rows.
void CalcMultiplicities(Model& m);
// Loads the generated rows into AC and AA after the asymmetric unit.
void LoadGeneratedRecords(Model& m);
// Encloses every record's AtomSymbol in parentheses.
void ParaSymbols(Model& m);
// The decimals of the generated coordinates: the largest number among the
// asymmetric-unit coordinates (trailing zeros not counted), raised when
// images written with it would lie more than 0.00005 from their exact
// values (thirds from 0.25 as 0.67): then the fewest that write every
// image exactly, at most seven.
int Decimals(const Model& m);
// An operator text ("-x,y+1/2,-z") as a rotation and a translation; none
// when a coordinate does not evaluate to a finite affine function of x, y, z.
std::optional<SymmetryOperator> ParseSymmetryOperator(const std::string& text);
// Tolerance comparison of two coordinate texts; the tolerance follows the
// decimals of the first.
bool EqualCoords(const std::string& a, const std::string& b);

// One position of the structure, as the choice of a space-group setting
// sees it.
struct SiteToPlace {
    std::string label;
    Vec3 fract{};
    double occupancy = 1;             // of all species on the position together
    std::optional<int> multiplicity;  // as the file gives it
};

// Why the operators of one setting of a space group do not fit the
// structure: the cell lacks the symmetry of an operator, a site occupied
// more than half lies within 0.5 Å of an image of itself that the
// expansion would keep apart, or a site's image count differs from the
// multiplicity the file gives. None when they fit, and none for a cell
// that holds no atoms (PrepareUnitCell refuses it later).
std::optional<std::string> SettingMisfit(const std::vector<SymmetryOperator>& operators, const CellParameters& cell,
                                         const std::vector<SiteToPlace>& sites);

}  // namespace kavrin
