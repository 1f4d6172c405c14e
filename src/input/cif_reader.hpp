// Reading crystal structures from CIF files into the model: cell, space
// group, symmetry operators, oxidation numbers and the atom sites, then
// completing the cell by symmetry.
//
// The CIF syntax is parsed once by a full CIF 1.1 parser: tags and loops may
// stand in any order, values may be quoted, text fields or several to a
// line. Each data block that holds atom sites is one structure. On top of
// the parsed values the reader keeps its own rules: value texts as written
// (coordinates keep their decimals), species on one position merged into one
// site, cations before anions. Nothing the block gives is dropped unsaid:
// the sites of every atom-site loop are read, a data name the reader uses
// may stand once in a block, and deuterium and tritium are hydrogen.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "input/structure_description.hpp"
#include "model/messages.hpp"
#include "model/model.hpp"

namespace kavrin {

// An oxidation number the user sets for a label or an element (a label
// wins over an element); it holds over the file.
struct OxidationNumberOverride {
    std::string name;
    double number = 0;
};

struct ReadOptions {
    // Sites the file gives no oxidation number are assigned one from bond
    // valences (the bond-valence parameter file of the model is read).
    bool assignOxidationNumbers = true;
    std::vector<OxidationNumberOverride> overrides;
    // Sites may stay without a number (shown with charge 0): for a front
    // end that only lists the sites. The reason is then a warning.
    bool oxidationNumbersOptional = false;
    // Appended to a refusal for missing oxidation numbers: how this front
    // end lets the user give them.
    std::string missingNumbersHint;
    // The front end takes numbers site by site (the desktop's atom table):
    // after a partial entry the message names the sites still lacking one.
    bool numbersTypedBySite = false;
};

// A CIF file parsed once, from which its structures are read one by one.
class CifFile {
public:
    // Reads and parses the file. A file that cannot be read, or whose text
    // is not CIF ("Syntax error in x.cif at line 82: ..."), ends the command.
    static CifFile Open(const std::string& path);
    // The same for a text already split into lines; path only names it.
    static CifFile FromLines(const std::string& path, const std::vector<std::string>& lines);

    struct StructureBlock {
        std::string name;     // the data block's name, without "data_"
        std::string formula;  // _chemical_formula_sum, else counted from the sites
    };
    // The data blocks that hold atom sites, in file order.
    const std::vector<StructureBlock>& StructureBlocks() const { return blocks_; }
    // The structure block of that name (letter case ignored).
    std::optional<std::size_t> FindBlock(const std::string& name) const;

    // The typed description of structure block k, before oxidation numbers
    // are checked: sites without one have none.
    StructureDescription Describe(std::size_t k) const;

    // Reads structure block k into a fresh state of the model and completes
    // the cell. A message that ends the command is thrown as CommandError
    // and leaves the model as far as the reading got; warnings go to msg.
    // The title is the file name, followed by "_" and the block name when
    // the file holds several structures.
    void Read(Model& m, std::size_t k, Messages& msg, const ReadOptions& options = {}) const;

    const std::string& Path() const { return path_; }

    struct Parsed;  // the parsed document and the file's lines

private:
    std::string path_;
    std::shared_ptr<const Parsed> parsed_;
    std::vector<StructureBlock> blocks_;
    std::vector<std::size_t> blockIndex_;  // document block of each structure block
};

// Reads the first structure of the file at path into a fresh state of the model.
void OpenCifFile(Model& m, const std::string& path, Messages& msg, const ReadOptions& options = {});

// The same for a text already split into lines; path only names the
// structure (Title, OutPath).
void ReadCifLines(Model& m, const std::string& path, std::vector<std::string> lines, Messages& msg,
                  const ReadOptions& options = {});

// The end of every file-open command, also when no file was chosen:
// global thresholds, cleared coordination data, default radii.
void FinishOpenCommand(Model& m);

// The element of an atom-site label, by the usual convention: its leading
// letters, taken as a two-letter element when the first two name one, else
// the first letter ("NA1" -> Na, "MgM1" -> Mg, "OW1" -> O, "Ca2a" -> Ca);
// water labels read as water ("Wat5" -> O, "HW1" -> H) and deuterium as
// hydrogen ("D1" -> H). The reader lets the file's formula decide where a
// label reads two ways; this is the reading without one. Empty when the
// label starts with no element.
std::string ElementFromLabel(const std::string& label);

}  // namespace kavrin
