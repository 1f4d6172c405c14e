// Small CIF texts for tests, assembled from parts so each test shows only
// what it is about.
#pragma once

#include <string>
#include <vector>

#include "model/messages.hpp"
#include "model/model.hpp"
#include "structure/structure_loading.hpp"
#include "support/shared_data.hpp"

namespace kavrin::test {

struct CifParts {
    std::string cell = "_cell_length_a 5.0\n_cell_length_b 5.0\n_cell_length_c 5.0\n"
                       "_cell_angle_alpha 90\n_cell_angle_beta 90\n_cell_angle_gamma 90\n";
    std::string spacegroup = "_symmetry_space_group_name_H-M 'P 1'\n";
    std::string operators;  // a whole loop, or nothing
    std::string types;      // a whole atom-type loop, or nothing
    std::string siteHeader = "loop_\n_atom_site_label\n_atom_site_type_symbol\n_atom_site_fract_x\n"
                             "_atom_site_fract_y\n_atom_site_fract_z\n_atom_site_occupancy\n";
    std::string sites = "Ti1 Ti4+ 0.0 0.0 0.0 1.0\nO1 O2- 0.5 0.5 0.5 1.0\n";

    std::string Text() const
    {
        return "data_test\n" + cell + spacegroup + operators + types + siteHeader + sites;
    }
};

// An atom-type loop that gives the default sites' types their numbers.
inline const std::string TypeLoop = "loop_\n_atom_type_symbol\n_atom_type_oxidation_number\nTi4+ 4\nO2- -2\n\n";

inline std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> out;
    std::string line;
    for (char ch : text) {
        if (ch == '\n') {
            out.push_back(line);
            line.clear();
        } else {
            line += ch;
        }
    }
    if (!line.empty()) out.push_back(line);
    return out;
}

// Reads the text into m; returns the message that ended the command, or ""
// when the read went through.
inline std::string Read(Model& m, const std::string& text, RecordedMessages* warnings = nullptr)
{
    RecordedMessages local;
    try {
        // The reader's own messages: no oxidation numbers are assigned here.
        OxidationNumberOptions plain;
        plain.assignOxidationNumbers = false;
        ReadCifLines(m, "/tmp/test.cif", Lines(text), warnings ? *warnings : local, plain);
    } catch (const CommandError& e) {
        return e.what();
    }
    return "";
}

// The cells of one table row joined by "|", for compact expectations.
inline std::string RowText(const Model& m, int row)
{
    std::string out;
    for (int col = 0; col < AtomTable::Columns; ++col) out += (col ? "|" : "") + m.SG1.Cell(col, row);
    return out;
}

}  // namespace kavrin::test
