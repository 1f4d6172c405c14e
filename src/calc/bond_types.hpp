// The bond-type table MaxBondLengths (cation symbol, anion symbol, longest
// bond as text) and the default maximum bond lengths per element pair that
// fill it the first time bond-type specific thresholds are chosen.
//
// The default table is the file data/default_bond_lengths.txt, built into
// the program: lines "(Fe O)" TAB "2.44693", pairs directed (the first
// element normally the cation). Lines beginning with "#" are its header.
#pragma once

#include <string>
#include <vector>

#include "model/messages.hpp"
#include "model/model.hpp"

namespace kavrin {

// The 914 lines of the default table, header left out, in file order.
const std::vector<std::string>& DefaultBondLengthLines();

// The element a bond-type cell stands for: "(Fe-Mg)" gives Fe (the text
// from the second character up to the first "-"), "(Fe)" gives Fe.
std::string BondTypeSymbol(const std::string& cell);

// The length the default table gives a pair: the six characters after the
// tab of the first line holding "(" + symbol1 + " " + symbol2 + ")"
// (2.44693 gives 2.4469: cut, not rounded); empty when no line holds it.
std::string DefaultBondLength(const std::vector<std::string>& lines, const std::string& symbol1,
                              const std::string& symbol2);

// Rebuilds the table from the bond lists of the asymmetric-unit cations:
// each (cation symbol, anion symbol) pair once, with its longest bond.
void GetMaxBondLengths(Model& m);

// The first choice of bond-type thresholds for a structure: every row of
// MaxBondLengths whose pair the table holds takes the table's length; the
// others keep theirs. Does nothing once FirstBondSpecific is false, and
// sets it false. Returns the rows it replaced.
std::vector<int> FillBondTypesFromDefault(Model& m, const std::vector<std::string>& lines);

// What the "Calculation settings..." button does before the dialog opens:
// the coordination spheres with the current settings, then the bond-type
// table when it has not been derived for this structure yet. False when
// the spheres failed (the message has been shown).
bool PrepareSettings(Model& m, Messages& msg);

// The lines of a bond-length file ("Cation Anion length" per line, element
// symbols, blank lines and "#" comments ignored) applied to the bond-type
// table: each row whose pair (BondTypeSymbol of both cells) is listed takes
// that length. A line that cannot be read ends the command (Fail) naming
// the file and the line.
void ApplyBondLengthFile(Model& m, const std::string& path);

// Every row's length stored as FF("0.0000"), as the dialog's OK stores it.
void StoreBondLengthsAsShown(Model& m);

}  // namespace kavrin
