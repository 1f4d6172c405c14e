// A crystal structure as read from one CIF data block, in typed values:
// all the reading hands on to the stage that settles the oxidation numbers,
// fills the model and completes the cell (structure/). The texts kept beside the numbers are the file's own spellings,
// which the atom-site table and the reports print as written.
#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "model/symmetry_operator.hpp"

namespace kavrin {

// Cell edges in Å, angles in degrees, with the texts of the file (standard
// uncertainties removed, as the table shows them).
struct CellParameters {
    double a = 0, b = 0, c = 0;
    double alpha = 90, beta = 90, gamma = 90;
    std::array<std::string, 6> texts;  // a, b, c, alpha, beta, gamma
};

// One atom-site row of the file (one species on one position).
struct SiteDescription {
    std::string label;
    std::string typeSymbol;                  // as written; empty without the column
    std::string element;                     // "Fe", "O"; from the type symbol or the label
    std::optional<double> oxidationNumber;   // signed; absent when the file gives none
    std::string oxidationText;               // as written: "Fe3+", "-2", "2.27"
    double occupancy = 1;
    Vec3 fract{};                            // as written (not reduced into the cell)
    std::array<std::string, 3> coordinateTexts;  // standard uncertainties removed
    // The element as the site table shows it: D and T stay as the file
    // writes them, where element says H.
    std::string symbol;
    std::string occupancyText;               // standard uncertainty removed; "1" when the file gives none
    bool valueWithPlus = false;              // a value of the row carries "+": the table lists it among the first
    // Oxygen given -1 as a hydroxyl group whose hydrogen the file leaves
    // out: its bond-valence parameters stay those of O2-.
    bool hydroxylWithoutHydrogen = false;
};

struct StructureDescription {
    std::string blockName;
    CellParameters cell;
    std::string spaceGroupSymbol;  // as the file writes it
    std::vector<SymmetryOperator> operators;  // the identity first
    std::vector<SiteDescription> sites;       // in file order
    // What the reader tells the user of a block it still takes (sites in
    // several loops, labels read against the formula), in the order met.
    std::vector<std::string> notes;
    // Set when the sites chose another setting of the space group than
    // its usual one.
    std::string settingNote;
};

}  // namespace kavrin
