// Completing the unit cell: cell values and the fractional/Cartesian
// matrices, the central-atom records of the asymmetric unit, the
// symmetry-generated sites (appended to the atom-site table with a "*"
// before the parent label), their multiplicities and records.
#pragma once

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

}  // namespace kavrin
