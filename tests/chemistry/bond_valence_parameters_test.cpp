// Bond-valence parameters of oxidation numbers that are not whole (mixed
// valence): taken from the table's entries of the whole numbers on either
// side, and named as such.
#include "chemistry/bond_valence_parameters.hpp"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "calc/bond_valence.hpp"
#include "calc/driver.hpp"
#include "model/messages.hpp"
#include "structure/structure_loading.hpp"
#include "support/sweep.hpp"

namespace kavrin::test {
namespace {

// A parameter file as the lookup reads it: 170 header lines, then these.
std::vector<std::string> TableLines(const std::vector<std::string>& parameters)
{
    std::vector<std::string> lines(170, "# header");
    lines.insert(lines.end(), parameters.begin(), parameters.end());
    return lines;
}

// Made-up parameters: Ro and b differ between neighbouring whole numbers,
// so an interpolation shows in both.
const std::vector<std::string> MixedValenceTable = {
    "Cu 2   O  -2    1.680    0.370    x",
    "Cu 3   O  -2    1.740    0.350    x",
    "Mn 3   O  -2    1.760    0.370    x",  // no Mn 2
    "Co 9   O  -2    1.700    0.370    x",  // any valence only
    "Ni 8   O  -2    1.900    0.370    x",
    "Ni 9   O  -2    2.000    0.370    x",  // "any", not the whole number 9
    "V  4.5 O  -2    1.800    0.370    x",  // a table that has the number itself
    "V  4   O  -2    1.700    0.370    x",
    "V  5   O  -2    1.900    0.370    x",
};

TEST(BondValenceParameters, NumbersThatAreNotWhole)
{
    using S = BondValenceSource;
    struct Case {
        const char* name;
        std::string cation, valence;
        bool strict;
        bool found;
        long double Ro, b;
        S source;
        int lower, upper;
    };
    const std::vector<Case> cases = {
        {"between two entries, a quarter of the way", "Cu", "2.25", false, true, 1.695L, 0.365L, S::Interpolated, 2, 3},
        {"between two entries, strict", "Cu", "2.25", true, true, 1.695L, 0.365L, S::Interpolated, 2, 3},
        {"close to the upper entry", "Cu", "2.9", false, true, 1.734L, 0.352L, S::Interpolated, 2, 3},
        {"sign and trailing zero", "Cu", "+2.50", false, true, 1.710L, 0.360L, S::Interpolated, 2, 3},
        {"a whole number is its own entry", "Cu", "3", false, true, 1.740L, 0.350L, S::Table, 0, 0},
        {"written with decimals too", "Cu", "3.000", false, true, 1.740L, 0.350L, S::Table, 0, 0},
        {"one entry beside it: that one, also the farther", "Mn", "2.4", false, true, 1.760L, 0.370L,
         S::WholeNumberEntry, 3, 3},
        {"one entry beside it is no table value under strict", "Mn", "2.4", true, false, 0, 0, S::Table, 0, 0},
        {"no entry beside it: the any-valence entry", "Co", "2.67", false, true, 1.700L, 0.370L, S::AnyValenceEntry,
         0, 0},
        {"the any-valence entry is no whole number 9", "Ni", "8.5", false, true, 1.900L, 0.370L, S::WholeNumberEntry,
         8, 8},
        {"nor under strict", "Ni", "8.5", true, false, 0, 0, S::Table, 0, 0},
        {"the table's own entry of the number wins", "V", "4.5", true, true, 1.800L, 0.370L, S::Table, 0, 0},
    };
    BondValenceTable table(TableLines(MixedValenceTable));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto p = table.Find(c.cation, c.valence, "O", "-2", c.strict);
        ASSERT_EQ(p.has_value(), c.found);
        if (!p) continue;
        EXPECT_NEAR(p->Ro, c.Ro, 1e-15L);
        EXPECT_NEAR(p->b, c.b, 1e-15L);
        EXPECT_EQ(p->source, c.source);
        EXPECT_EQ(p->lowerValence, c.lower);
        EXPECT_EQ(p->upperValence, c.upper);
    }
}

// A cation valence of four characters or more is still followed by a
// blank, so the key reads well where a report names a missing pair.
TEST(BondValenceParameters, Keys)
{
    struct Case {
        std::string cation, valence, anion, anionValence, key;
    };
    const std::vector<Case> cases = {
        {"Si", "4", "O", "-2", "Si 4   O  -2"},
        {"Fe", "3.000", "Cl", "-1", "Fe 3   Cl -1"},
        {"Fe", "2.5", "O", "-2", "Fe 2.5 O  -2"},
        {"Cu", "2.27", "O", "-2", "Cu 2.27 O  -2"},
        {"Cu", "2.270", "O", "-2", "Cu 2.270 O  -2"},
    };
    for (const Case& c : cases) EXPECT_EQ(BondValenceKey(c.cation, c.valence, c.anion, c.anionValence), c.key);
}

// What the summary of pairs without their own entry says of each.
TEST(BondValenceParameters, SourceNotes)
{
    using S = BondValenceSource;
    struct Case {
        BondValenceParameters p;
        std::string note;
    };
    const std::vector<Case> cases = {
        {{1.7L, 0.37L, S::Table, 0, 0}, ""},
        {{1.7L, 0.37L, S::Interpolated, 2, 3}, " (interpolated between the Fe2+ and Fe3+ entries)"},
        {{1.7L, 0.37L, S::WholeNumberEntry, 3, 3}, " (from the Fe3+ entry)"},
        {{1.7L, 0.37L, S::AnyValenceEntry, 0, 0}, " (any-valence entry)"},
        {{1.7L, 0.37L, S::BreseOKeeffe, 0, 0}, " (Brese & O'Keeffe 1991)"},
    };
    for (const Case& c : cases) EXPECT_EQ(BondValenceSourceNote("Fe", c.p), c.note);
}

// A mixed-valence site through the whole calculation: the bond valence
// uses the interpolated parameters and the pair is named with the entries
// it came from; a strict lookup keeps the interpolation but names a pair
// it leaves without parameters by a readable key.
TEST(BondValenceParameters, MixedValenceInTheBondValenceSums)
{
    struct Case {
        const char* name;
        std::string cation;  // site composition
        bool strict;
        long double Ro, b;  // 0: no parameters
        std::vector<std::string> named;
        std::string missing;  // RoSearch
    };
    const std::vector<Case> cases = {
        {"interpolated", "Cu 2.25 1.000", false, 1.695L, 0.365L,
         {"Cu2.25+ O2- (interpolated between the Cu2+ and Cu3+ entries)"}, ""},
        {"interpolated under strict", "Cu 2.25 1.000", true, 1.695L, 0.365L,
         {"Cu2.25+ O2- (interpolated between the Cu2+ and Cu3+ entries)"}, ""},
        {"one entry", "Mn 2.67 1.000", false, 1.760L, 0.370L, {"Mn2.67+ O2- (from the Mn3+ entry)"}, ""},
        {"one entry, strict", "Mn 2.67 1.000", true, 0, 0, {}, "Mn 2.67 O  -2"},
    };
    const std::string file = (std::filesystem::temp_directory_path() /
                              ("kavrin-mixed-valence-" + std::to_string(::getpid()) + ".cif"))
                                 .string();
    {
        std::ofstream out(file);
        for (const std::string& line : TableLines(MixedValenceTable)) out << line << '\n';
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Model m;
        m.BVSParmFile = file;
        m.settings.strictBondValenceParameters = c.strict;
        m.AClength = 1;
        TAtoms& centre = m.AC[1];
        centre.RoString = c.cation;
        centre.effcharge = 2.5L;
        centre.Coor = 2;
        for (int j = 1; j <= 2; ++j) {
            centre.Dist[j] = 2.0L;
            centre.BondBVS[j] = "O  -2 1.000";
        }
        CalculateBVS(m);
        EXPECT_EQ(m.EstimatedBVPairs, c.named);
        if (c.Ro == 0) {
            EXPECT_FALSE(centre.HasBVS);
            EXPECT_EQ(centre.RoSearch, c.missing);
            continue;
        }
        ASSERT_TRUE(centre.HasBVS);
        EXPECT_NEAR(centre.BVS, 2 * std::exp((c.Ro - 2.0L) / c.b), 1e-12L);
        EXPECT_NEAR(centre.effRo[1], c.Ro, 1e-15L);
        EXPECT_NEAR(centre.effB[1], c.b, 1e-15L);
    }
    std::filesystem::remove(file);
}

// YBa2Cu3O6.9 with copper at 2.27: checked against a hand calculation from
// the file's coordinates (Cu1: two O4 at c·0.1584, two O1 at b/2 with
// occupancy 0.91; Cu2: nine oxygens out to 3.69 Å), b = 0.37 Å.
//   the project's table, Cu2+ only:     Ro 1.679                    Cu1 2.1499, Cu2 2.1605
//   the published table, Cu2+ and Cu3+: Ro 1.679 + 0.27·(1.735 - 1.679) = 1.69412
//                                                                   Cu1 2.2395, Cu2 2.2506
// Brese & O'Keeffe's Ro of 1.468 Å, taken before, gave 1.22 for both.
TEST(BondValenceParameters, MixedValenceCopperOfYBCO)
{
    KAVRIN_SWEEP_NEEDS_SHARED_DATA();
    struct Case {
        const char* name;
        std::string table;
        long double Ro, cu1, cu2;
        std::string named;
    };
    const std::vector<Case> cases = {
        {"the project's table", std::string(KAVRIN_SOURCE_DIR) + "/data/bvsparm.cif", 1.679L, 2.1499L, 2.1605L,
         "Cu2.27+ O2- (from the Cu2+ entry)"},
        {"the published table", SharedData() + "/bvsparm.cif", 1.69412L, 2.2395L, 2.2506L,
         "Cu2.27+ O2- (interpolated between the Cu2+ and Cu3+ entries)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Model m;
        RecordedMessages msg;
        m.BVSParmFile = c.table;
        OpenCifFile(m, SharedData() + "/cif/YBCO.cif", msg);
        ASSERT_TRUE(Calculate(m, msg));
        const std::vector<std::string> named = {c.named};
        EXPECT_EQ(m.EstimatedBVPairs, named);
        for (int i = 1; i <= m.AClength; ++i) {
            const TAtoms& a = m.AC[i];
            if (a.Atomlabel != "Cu1" && a.Atomlabel != "Cu2") continue;
            SCOPED_TRACE(a.Atomlabel);
            EXPECT_NEAR(a.effRo[1], c.Ro, 1e-12L);
            EXPECT_NEAR(a.BVS, a.Atomlabel == "Cu1" ? c.cu1 : c.cu2, 0.00005L);
        }
    }
}

}  // namespace
}  // namespace kavrin::test
