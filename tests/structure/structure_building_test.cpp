// The typed structure the structure stage builds beside the site table, and
// the table view formatted from it.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "reports/site_table_view.hpp"
#include "support/cif_fixture.hpp"

namespace kavrin::test {
namespace {

// P -1 with the anion listed first, two cations sharing a general position
// (one mixed site and its image through the centre), an anion on the
// centre (no image) and one given outside the cell with four decimals.
CifParts MixedSiteStructure()
{
    CifParts parts;
    parts.cell = "_cell_length_a 5.0\n_cell_length_b 6.0\n_cell_length_c 7.0\n"
                 "_cell_angle_alpha 90\n_cell_angle_beta 90\n_cell_angle_gamma 90\n";
    parts.spacegroup = "_symmetry_space_group_name_H-M 'P -1'\n";
    parts.operators = "loop_\n_symmetry_equiv_pos_as_xyz\n'x,y,z'\n'-x,-y,-z'\n";
    parts.sites = "O1 O2- 0.5 0.5 0.5 1.0\nMg1 Mg2+ 0.1 0.2 0.3 0.5\nFe1 Fe2+ 0.1 0.2 0.3 0.5\n"
                  "O2 O2- 0.25 0.1234 -0.1 1.0\n";
    return parts;
}

TEST(StructureBuilding, SitesMergedCationsFirstWithTheirImages)
{
    Model m;
    ASSERT_EQ(Read(m, MixedSiteStructure().Text()), "");
    const Structure& s = m.structure;
    EXPECT_EQ(s.spaceGroupSymbol, "P -1");
    EXPECT_EQ(s.operators.size(), 2u);
    EXPECT_DOUBLE_EQ(s.cell.b(), 6.0);

    struct ExpectedSite {
        std::string label;
        Side side;
        std::vector<std::string> elements;
        Fractional position;
        int multiplicity;
    };
    const std::vector<ExpectedSite> sites = {
        {"Mg1-Fe1", Side::Cation, {"Mg", "Fe"}, {0.1, 0.2, 0.3}, 2},
        {"O1", Side::Anion, {"O"}, {0.5, 0.5, 0.5}, 1},
        {"O2", Side::Anion, {"O"}, {0.25, 0.1234, 0.9}, 2},
    };
    ASSERT_EQ(s.sites.size(), sites.size());
    for (std::size_t i = 0; i < sites.size(); ++i) {
        const Site& site = s.sites[i];
        SCOPED_TRACE(sites[i].label);
        EXPECT_EQ(site.label, sites[i].label);
        EXPECT_EQ(site.side, sites[i].side);
        ASSERT_EQ(site.species.size(), sites[i].elements.size());
        for (std::size_t k = 0; k < site.species.size(); ++k) EXPECT_EQ(site.species[k].element, sites[i].elements[k]);
        EXPECT_NEAR(site.position.x, sites[i].position.x, 1e-12);
        EXPECT_NEAR(site.position.y, sites[i].position.y, 1e-12);
        EXPECT_NEAR(site.position.z, sites[i].position.z, 1e-12);
        EXPECT_EQ(site.multiplicity, sites[i].multiplicity);
    }
    EXPECT_DOUBLE_EQ(s.sites[0].species[1].occupancy, 0.5);
    EXPECT_DOUBLE_EQ(s.sites[0].species[1].oxidationNumber, 2);
    EXPECT_DOUBLE_EQ(s.sites[1].species[0].oxidationNumber, -2);

    struct ExpectedImage {
        std::size_t site;
        std::array<int, 3> translation;
        Fractional position;
    };
    // -x,-y,-z of (0.1, 0.2, 0.3) is brought into the cell by (1, 1, 1);
    // O1 on the centre has no image.
    const std::vector<ExpectedImage> images = {
        {0, {1, 1, 1}, {0.9, 0.8, 0.7}},
        {2, {1, 1, 1}, {0.75, 0.8766, 0.1}},
    };
    EXPECT_EQ(s.imageDecimals, 4);
    ASSERT_EQ(s.images.size(), images.size());
    for (std::size_t i = 0; i < images.size(); ++i) {
        const SiteImage& image = s.images[i];
        EXPECT_EQ(image.site, images[i].site);
        EXPECT_EQ(image.operatorIndex, 1u);
        EXPECT_EQ(image.latticeTranslation, images[i].translation);
        EXPECT_NEAR(image.position.x, images[i].position.x, 1e-12);
        EXPECT_NEAR(image.position.y, images[i].position.y, 1e-12);
        EXPECT_NEAR(image.position.z, images[i].position.z, 1e-12);
    }
}

// The view prints what --table printed when it read the site table itself.
TEST(SiteTableView, RowsAsTheTablePrintsThem)
{
    Model m;
    ASSERT_EQ(Read(m, MixedSiteStructure().Text()), "");
    const std::vector<std::string> expected = {
        "1|Mg1-Fe1|0.500.Mg:0.500.Fe|2.000|2|0.1|0.2|0.3|1.000|Mg 2 0.500,Fe 2 0.500||Fe-Mg",
        "2|O1|1.000.O|-2.000|1|0.5|0.5|0.5|1.000|O  -2 1.000||O",
        "3|O2|1.000.O|-2.000|2|0.25|0.1234|0.9|1.000|O  -2 1.000||O",
        "4|*Mg1-Fe1|0.500.Mg:0.500.Fe|2.000|2|0.9000|0.8000|0.7000|1.000|Mg 2 0.500,Fe 2 0.500|-x,-y,-z|Fe-Mg",
        "5|*O2|1.000.O|-2.000|2|0.7500|0.8766|0.1000|1.000|O  -2 1.000|-x,-y,-z|O",
    };
    const std::vector<SiteTableRow> rows = SiteTableView(m.structure);
    ASSERT_EQ(rows.size(), expected.size());
    for (std::size_t r = 0; r < rows.size(); ++r) {
        std::string text;
        for (std::size_t col = 0; col < rows[r].size(); ++col) text += (col ? "|" : "") + rows[r][col];
        EXPECT_EQ(text, expected[r]);
        // The calculation still reads the site table: both must agree.
        EXPECT_EQ(text, RowText(m, static_cast<int>(r) + 1));
    }
}

}  // namespace
}  // namespace kavrin::test
