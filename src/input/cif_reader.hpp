// Reading crystal structures from CIF files into typed descriptions: cell,
// space group, symmetry operators, oxidation numbers as the file gives them
// and the atom sites. What becomes of a description (numbers settled, the
// model filled, the cell completed) is the next stage's: structure/.
//
// The CIF syntax is parsed once by a full CIF 1.1 parser: tags and loops may
// stand in any order, values may be quoted, text fields or several to a
// line. Each data block that holds atom sites is one structure. On top of
// the parsed values the reader keeps its own rules: value texts as written
// (coordinates keep their decimals), elements read from labels against the
// formula, oxidation numbers from the sites or the atom types. Nothing the
// block gives is dropped unsaid:
// the sites of every atom-site loop are read, a data name the reader uses
// may stand once in a block, and deuterium and tritium are hydrogen.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "input/structure_description.hpp"

namespace kavrin {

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
    // are checked: sites without one have none. A block the reader cannot
    // take ends the command (CommandError); what it may take but the user
    // should know stands in the description's notes.
    StructureDescription Describe(std::size_t k) const;

    // Describe in its two steps, for a caller that shows the notes and the
    // cell before the operators are worked out, which may end the command:
    // first everything but the operators, then the operators (and the
    // setting note when the sites chose the space-group setting).
    StructureDescription DescribeCellAndSites(std::size_t k) const;
    void AddOperators(std::size_t k, StructureDescription& d) const;

    const std::string& Path() const { return path_; }

    struct Parsed;  // the parsed document and the file's lines

private:
    std::string path_;
    std::shared_ptr<const Parsed> parsed_;
    std::vector<StructureBlock> blocks_;
    std::vector<std::size_t> blockIndex_;  // document block of each structure block
};

// The element of an atom-site label, by the usual convention: its leading
// letters, taken as a two-letter element when the first two name one, else
// the first letter ("NA1" -> Na, "MgM1" -> Mg, "OW1" -> O, "Ca2a" -> Ca);
// water labels read as water ("Wat5" -> O, "HW1" -> H) and deuterium as
// hydrogen ("D1" -> H). The reader lets the file's formula decide where a
// label reads two ways; this is the reading without one. Empty when the
// label starts with no element.
std::string ElementFromLabel(const std::string& label);

}  // namespace kavrin
