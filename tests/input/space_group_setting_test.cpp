// A file that gives only a space-group symbol: where the symbol stands for
// several settings (origin choices, axes), the structure decides.
#include <gtest/gtest.h>

#include <algorithm>

#include "support/cif_fixture.hpp"

namespace kavrin::test {
namespace {

const std::string Orthorhombic = "_cell_length_a 5.0\n_cell_length_b 6.0\n_cell_length_c 7.0\n"
                                 "_cell_angle_alpha 90\n_cell_angle_beta 90\n_cell_angle_gamma 90\n";
const std::string WithMultiplicities = "loop_\n_atom_site_label\n_atom_site_type_symbol\n"
                                       "_atom_site_symmetry_multiplicity\n_atom_site_fract_x\n_atom_site_fract_y\n"
                                       "_atom_site_fract_z\n_atom_site_occupancy\n";

struct SettingCase {
    const char* name;
    std::string cell;
    std::string spacegroup;  // the symbol tags
    std::string siteHeader;  // empty: the usual one
    std::string sites;
    std::string refusal;                   // the message that ends the read, or ""
    std::vector<std::string> warnings;     // what the user is told
    std::vector<std::string> multiplicities;  // of the asymmetric-unit rows
    std::string operatorUsed;              // one operator of the setting taken
};

void CheckSetting(const SettingCase& c)
{
    SCOPED_TRACE(c.name);
    CifParts p;
    p.cell = c.cell;
    p.spacegroup = c.spacegroup;
    if (!c.siteHeader.empty()) p.siteHeader = c.siteHeader;
    p.sites = c.sites;
    Model m;
    RecordedMessages warnings;
    ASSERT_EQ(Read(m, p.Text(), &warnings), c.refusal);
    if (!c.refusal.empty()) return;
    EXPECT_EQ(warnings.shown, c.warnings);
    std::vector<std::string> multiplicities;
    for (int r = 1; r <= m.AClength + m.AAlength; ++r) multiplicities.push_back(m.SG1.Cell(4, r));
    EXPECT_EQ(multiplicities, c.multiplicities);
    EXPECT_NE(std::find(m.SymOpArray.begin(), m.SymOpArray.end(), c.operatorUsed), m.SymOpArray.end());
}

// P m m n with sites written for origin choice 2 (centre of symmetry at the
// origin): under origin choice 1 a site at 1/4, 1/4, z would have eight
// images instead of two, and one at 0.02, 1/4, z would lie 0.2 A from its
// mirror image.
TEST(SpaceGroupSetting, OriginChoiceThatTheSitesFit)
{
    const std::string pmmn = "_symmetry_space_group_name_H-M 'P m m n'\n";
    const std::vector<SettingCase> cases = {
        {"multiplicities of the file", Orthorhombic, pmmn, WithMultiplicities,
         "Ti1 Ti4+ 2 0.25 0.25 0.1 1\nO1 O2- 2 0.25 0.75 0.3 1\nO2 O2- 2 0.25 0.25 0.6 1\n", "",
         {"Space group P m m n: origin choice 2 taken, since under origin choice 1 Ti1 would have multiplicity 8, not "
          "2 as the file gives."},
         {"2", "2", "2"}, "-x+1/2,-y+1/2,z"},
        {"a site beside its own mirror image", Orthorhombic, pmmn, "",
         "Ti1 Ti4+ 0.25 0.25 0.1 1\nO1 O2- 0.02 0.25 0.8 1\n", "",
         {"Space group P m m n: origin choice 2 taken, since under origin choice 1 O1 would lie 0.200 Å from its own "
          "image under -x,y,z."},
         {"2", "4"}, "-x+1/2,-y+1/2,z"},
        {"a half-occupied split site may lie beside its image", Orthorhombic, pmmn, "",
         "Ti1 Ti4+ 0.25 0.25 0.1 1\nO1 O2- 0.02 0.25 0.8 1\nO2 O2- 0.25 0.28 0.5 0.5\n", "",
         {"Space group P m m n: origin choice 2 taken, since under origin choice 1 O1 would lie 0.200 Å from its own "
          "image under -x,y,z."},
         {"2", "4", "4"}, "-x+1/2,-y+1/2,z"},
        {"sites that fit neither origin", Orthorhombic, pmmn, "", "Ti1 Ti4+ 0.25 0.25 0.1 1\nO1 O2- 0.02 0.27 0.5 1\n",
         "Space group P m m n fits the structure in none of its settings: under origin choice 1 O1 would lie 0.200 Å "
         "from its own image under -x,y,z; under origin choice 2 O1 would lie 0.240 Å from its own image under "
         "x,-y+1/2,z.",
         {}, {}, ""},
        {"sites that fit origin choice 1 keep it, without a word", Orthorhombic, pmmn, WithMultiplicities,
         "Ti1 Ti4+ 2 0 0 0.1 1\nO1 O2- 2 0 0.5 0.3 1\n", "", {}, {"2", "2"}, "-x,-y,z"},
        {"a coordinate-system code names the origin", Orthorhombic,
         pmmn + "_space_group_IT_coordinate_system_code 2\n", "", "Ti1 Ti4+ 0.1 0.2 0.3 1\nO1 O2- 0.3 0.1 0.2 1\n", "",
         {}, {"8", "8"}, "-x+1/2,-y+1/2,z"},
        {"a setting in the symbol is taken as it stands", Orthorhombic,
         "_symmetry_space_group_name_H-M 'P m m n :2'\n", "", "Ti1 Ti4+ 0 0 0.1 1\nO1 O2- 0 0.5 0.3 1\n", "", {},
         {"8", "8"}, "-x+1/2,-y+1/2,z"},
        {"the number alone stands for both origins", Orthorhombic, "_symmetry_Int_Tables_number 59\n", "",
         "Ti1 Ti4+ 0.25 0.25 0.1 1\nO1 O2- 0.02 0.25 0.8 1\n", "",
         {"Space group P m m n (No. 59): origin choice 2 taken, since under origin choice 1 O1 would lie 0.200 Å "
          "from its own image under -x,y,z."},
         {"2", "4"}, "-x+1/2,-y+1/2,z"},
    };
    for (const SettingCase& c : cases) CheckSetting(c);
}

// Axes: corundum given on rhombohedral axes (a = b = c, alpha = beta =
// gamma = 55.28 degrees) with only the symbol R -3 c gets the rhombohedral
// operators; a short monoclinic symbol takes the unique axis whose
// rotations keep the cell.
TEST(SpaceGroupSetting, AxesThatTheCellHas)
{
    const std::vector<SettingCase> cases = {
        {"R -3 c on rhombohedral axes",
         "_cell_length_a 5.128\n_cell_length_b 5.128\n_cell_length_c 5.128\n"
         "_cell_angle_alpha 55.28\n_cell_angle_beta 55.28\n_cell_angle_gamma 55.28\n",
         "_symmetry_space_group_name_H-M 'R -3 c'\n", "",
         "Al1 Al3+ 0.3522 0.3522 0.3522 1\nO1 O2- 0.5561 -0.0561 0.25 1\n", "", {}, {"4", "6"}, "z,x,y"},
        {"P 21/m with the monoclinic angle gamma",
         "_cell_length_a 5.0\n_cell_length_b 6.0\n_cell_length_c 7.0\n"
         "_cell_angle_alpha 90\n_cell_angle_beta 90\n_cell_angle_gamma 105\n",
         "_symmetry_space_group_name_H-M 'P 21/m'\n", "",
         "Ti1 Ti4+ 0.1 0.2 0.25 1\nO1 O2- 0.3 0.6 0.25 1\nO2 O2- 0.2 0.1 0.5 1\n", "",
         {"Space group P 21/m: unique axis c (P 1 1 21/m) taken, since under unique axis b (P 1 21/m 1) the cell "
          "lacks the symmetry of -x,y+1/2,-z."},
         {"2", "2", "4"}, "-x,-y,z+1/2"},
        {"P 21/m with the monoclinic angle beta",
         "_cell_length_a 5.0\n_cell_length_b 6.0\n_cell_length_c 7.0\n"
         "_cell_angle_alpha 90\n_cell_angle_beta 105\n_cell_angle_gamma 90\n",
         "_symmetry_space_group_name_H-M 'P 21/m'\n", "",
         "Ti1 Ti4+ 0.1 0.25 0.2 1\nO1 O2- 0.3 0.25 0.6 1\nO2 O2- 0.2 0.5 0.1 1\n", "", {}, {"2", "2", "4"},
         "-x,y+1/2,-z"},
    };
    for (const SettingCase& c : cases) CheckSetting(c);
}

}  // namespace
}  // namespace kavrin::test
