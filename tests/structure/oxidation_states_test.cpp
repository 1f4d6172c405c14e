#include "structure/oxidation_states.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/structure_fixture.hpp"

namespace kavrin::test {
namespace {

// No table entries at all: every pair takes Brese & O'Keeffe's estimate,
// so the outcome depends on the compiled-in element data alone.
BondValenceTable NoTable() { return BondValenceTable(std::vector<std::string>{}); }

const std::vector<std::string> FCentring = {"x,y+1/2,z+1/2", "x+1/2,y,z+1/2"};

std::vector<SymmetryOperator> WithCentring(std::vector<std::string> generators)
{
    generators.insert(generators.end(), FCentring.begin(), FCentring.end());
    return Group(generators);
}

StructureDescription RockSalt(const std::string& cation, const std::string& anion, double a)
{
    return Structure(Cell(a, a, a), WithCentring({"-x,-y,-z"}),
                     {Site(cation + "1", cation, {0, 0, 0}), Site(anion + "1", anion, {0.5, 0.5, 0.5})});
}

StructureDescription ZincBlende(const std::string& cation, const std::string& anion, double a)
{
    return Structure(Cell(a, a, a), WithCentring({"-x,-y,z", "-x,y,-z", "z,x,y", "y,x,z"}),
                     {Site(cation + "1", cation, {0, 0, 0}), Site(anion + "1", anion, {0.25, 0.25, 0.25})});
}

StructureDescription Rutile(std::optional<double> titanium = std::nullopt)
{
    return Structure(Cell(4.594, 4.594, 2.959), Group({"-x,-y,z", "-y+1/2,x+1/2,z+1/2", "-x+1/2,y+1/2,-z+1/2", "-x,-y,-z"}),
                     {Site("Ti1", "Ti", {0, 0, 0}, 1, titanium), Site("O1", "O", {0.3053, 0.3053, 0})});
}

// Pyrite: S2 dumbbells, each S nearest to another S.
StructureDescription Pyrite()
{
    return Structure(Cell(5.418, 5.418, 5.418), Group({"-x+1/2,-y,z+1/2", "-x,y+1/2,-z+1/2", "z,x,y", "-x,-y,-z"}),
                     {Site("Fe1", "Fe", {0, 0, 0}), Site("S1", "S", {0.385, 0.385, 0.385})});
}

// Magnetite as the file writes it: the octahedral site as two half-occupied
// rows, one per valence.
StructureDescription Magnetite(std::optional<double> tetrahedral = std::nullopt,
                               std::optional<double> octahedralA = std::nullopt)
{
    const auto fd3m = WithCentring({"-x+3/4,-y+1/4,z+1/2", "-x+1/4,y+1/2,-z+3/4", "z,x,y", "y+3/4,x+1/4,-z+1/2",
                                    "-x,-y,-z"});
    return Structure(Cell(8.3941, 8.3941, 8.3941), fd3m,
                     {Site("FeT", "Fe", {0.125, 0.125, 0.125}, 1, tetrahedral),
                      Site("FeMa", "Fe", {0.5, 0.5, 0.5}, 0.5, octahedralA), Site("FeMb", "Fe", {0.5, 0.5, 0.5}, 0.5),
                      Site("O", "O", {0.2549, 0.2549, 0.2549})});
}

TEST(OxidationStates, FixtureGroupsHaveTheirOrders)
{
    EXPECT_EQ(Rutile().operators.size(), 16u);
    EXPECT_EQ(Pyrite().operators.size(), 24u);
    EXPECT_EQ(Magnetite().operators.size(), 192u);
}

TEST(OxidationStates, AssignedFromBondValences)
{
    struct Case {
        const char* name;
        StructureDescription structure;
        std::vector<double> expected;
        bool mixed;
    };
    const std::vector<Case> cases = {
        {"rock salt", RockSalt("Na", "Cl", 5.64), {1, -1}, false},
        {"rutile", Rutile(), {4, -2}, false},
        {"pyrite: disulfide S-S pairs are anions", Pyrite(), {2, -1}, false},
        {"hydride: H the most electronegative element", RockSalt("Li", "H", 4.083), {1, -1}, false},
        {"nitride", RockSalt("Sc", "N", 4.50), {3, -3}, false},
        {"hydroxide: H bonded to O is a cation",
         Structure(Cell(3.0, 3.0, 3.0), {Operator("x,y,z")},
                   {Site("Li1", "Li", {0, 0, 0}), Site("O1", "O", {0.5, 0.5, 0.5}), Site("H1", "H", {0.5, 0.5, 0.82})}),
         {1, -2, 1}, false},
        {"phosphide: P the most electronegative element", ZincBlende("In", "P", 5.869), {3, -3}, false},
        {"sulfide", ZincBlende("Zn", "S", 5.41), {2, -2}, false},
        // The two halves of the octahedral site are interchangeable: the
        // lower number goes to the first row.
        {"magnetite: Fe3+ tetrahedral, the octahedral rows 2 and 3", Magnetite(), {3, 2, 3, -2}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto table = NoTable();
        const auto a = AssignOxidationStates(c.structure, table);
        ASSERT_EQ(a.outcome, OxidationStateOutcome::Assigned);
        ASSERT_EQ(a.oxidationNumbers.size(), c.expected.size());
        EXPECT_EQ(a.oxidationNumbers, c.expected);
        EXPECT_EQ(a.mixedValence, c.mixed);
    }
}

TEST(OxidationStates, GivenNumbersAreKept)
{
    struct Case {
        const char* name;
        StructureDescription structure;
        OxidationStateOutcome outcome;
        std::vector<double> expected;
    };
    const std::vector<Case> cases = {
        {"the rest follows the given number", Rutile(4), OxidationStateOutcome::Assigned, {4, -2}},
        {"a given number decides a tie", Magnetite(3, 3), OxidationStateOutcome::Assigned, {3, 3, 2, -2}},
        {"a given number that nothing can balance", Rutile(3), OxidationStateOutcome::NoNeutralAssignment, {}},
        {"non-integer given numbers stay", Rutile(4.0), OxidationStateOutcome::Assigned, {4, -2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto table = NoTable();
        const auto a = AssignOxidationStates(c.structure, table);
        EXPECT_EQ(a.outcome, c.outcome);
        EXPECT_EQ(a.oxidationNumbers, c.expected);
    }
}

TEST(OxidationStates, NothingToAssign)
{
    struct Case {
        const char* name;
        StructureDescription structure;
        OxidationStateOutcome outcome;
    };
    auto metal = Structure(Cell(3.615, 3.615, 3.615), WithCentring({}), {Site("Cu1", "Cu", {0, 0, 0})});
    auto intermetallic = RockSalt("Na", "Tl", 7.47);
    auto unknown = RockSalt("Na", "Cl", 5.64);
    unknown.sites[0].element = "Xx";
    auto flat = RockSalt("Na", "Cl", 5.64);
    flat.cell.alpha = flat.cell.beta = flat.cell.gamma = 0.01;
    auto tiny = RockSalt("Na", "Cl", 1e-4);
    // 40 S sites, each with its F 1.6 Å away, and 121 more F: sulfur
    // fluorides whose cation charge (S 2, 4 or 6) is always even against
    // 161 F-. The per-element
    // choice finds nothing, and the per-site search cannot prove that
    // without trying the 3^40 choices: it stops at its budget.
    StructureDescription parity = Structure(Cell(20, 20, 20), {Operator("x,y,z")}, {});
    for (int i = 0; i < 161; ++i) {
        const Vec3 grid{(i % 6) / 6.0, ((i / 6) % 6) / 6.0, (i / 36) / 6.0};
        if (i < 40) {
            parity.sites.push_back(Site("S" + std::to_string(i), "S", grid));
            parity.sites.push_back(Site("Fs" + std::to_string(i), "F", {grid[0] + 0.08, grid[1], grid[2]}));
        } else {
            parity.sites.push_back(Site("F" + std::to_string(i), "F", grid));
        }
    }
    const std::vector<Case> cases = {
        {"metal", metal, OxidationStateOutcome::NoNeutralAssignment},
        {"intermetallic: no anion-forming element", intermetallic, OxidationStateOutcome::NoNeutralAssignment},
        {"unknown element", unknown, OxidationStateOutcome::NoNeutralAssignment},
        {"flat cell", flat, OxidationStateOutcome::NoNeutralAssignment},
        {"tiny cell", tiny, OxidationStateOutcome::NoNeutralAssignment},
        {"search bound", parity, OxidationStateOutcome::SearchBoundReached},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto table = NoTable();
        const auto a = AssignOxidationStates(c.structure, table);
        EXPECT_EQ(a.outcome, c.outcome);
        EXPECT_TRUE(a.oxidationNumbers.empty());
    }
}

// Multiplicities come from the images modulo lattice translations: an image
// just across the cell edge is the same atom, a split position is not.
TEST(OxidationStates, ImagesAcrossTheCellEdgeAreOneSite)
{
    auto salt = RockSalt("Na", "Cl", 5.64);
    salt.sites[0].fract = {0.9997, 0, 0};  // its inverse lands at 0.0003
    auto table = NoTable();
    auto a = AssignOxidationStates(salt, table);
    ASSERT_EQ(a.outcome, OxidationStateOutcome::Assigned);
    EXPECT_EQ(a.oxidationNumbers, (std::vector<double>{1, -1}));

    salt.sites[0].fract = {0.97, 0, 0};  // 0.34 Å from its inverse: two half atoms
    salt.sites[0].occupancy = 0.5;
    a = AssignOxidationStates(salt, table);
    ASSERT_EQ(a.outcome, OxidationStateOutcome::Assigned);
    EXPECT_EQ(a.oxidationNumbers, (std::vector<double>{1, -1}));
}

TEST(OxidationStates, SumsTakeTheTableEntryWhereThereIsOne)
{
    // An entry that makes Ti4+-O bonds weak: the sum shows it, and
    // neutrality still leaves Ti4+ the only choice.
    std::vector<std::string> lines(170, "#");
    lines.push_back("Ti 4   O  -2    1.300    0.37     x");
    BondValenceTable table(lines);
    const auto a = AssignOxidationStates(Rutile(), table);
    ASSERT_EQ(a.outcome, OxidationStateOutcome::Assigned);
    EXPECT_EQ(a.oxidationNumbers, (std::vector<double>{4, -2}));
    EXPECT_LT(a.bondValenceSums[0], 1.5);  // the table's weak Ro, not the estimate
}

TEST(OxidationStates, SummaryNamesTheAssignedSites)
{
    auto table = NoTable();
    const auto s = Magnetite(3);
    const auto a = AssignOxidationStates(s, table);
    const std::string text = AssignedNumbersText(s, a);
    EXPECT_EQ(text, "FeMa 2, FeMb 3, O -2");
}

// Files that list a site again at a symmetry image of another, or every
// position of the cell: each position counts once, as in the completed cell.
TEST(OxidationStates, CountsWhatTheCompletedCellHolds)
{
    StructureDescription redundant = Rutile();
    redundant.sites.push_back(Site("Ti2", "Ti", {0.5, 0.5, 0.5}));  // the body-centre image of Ti1
    const double x = 0.3053;
    StructureDescription everyPosition = Rutile();
    everyPosition.sites = {Site("Ti1", "Ti", {0, 0, 0}),          Site("Ti2", "Ti", {0.5, 0.5, 0.5}),
                           Site("O1", "O", {x, x, 0}),            Site("O2", "O", {1 - x, 1 - x, 0}),
                           Site("O3", "O", {0.5 + x, 0.5 - x, 0.5}), Site("O4", "O", {0.5 - x, 0.5 + x, 0.5})};
    StructureDescription asP1 = everyPosition;
    asP1.operators = {Operator("x,y,z")};
    struct Case {
        const char* name;
        StructureDescription structure;
        std::vector<double> expected;
    };
    const std::vector<Case> cases = {
        {"a redundant row", redundant, {4, -2, 4}},
        {"every position of the cell, with the group's operators", everyPosition, {4, 4, -2, -2, -2, -2}},
        {"every position of the cell in P 1", asP1, {4, 4, -2, -2, -2, -2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto table = NoTable();
        const auto a = AssignOxidationStates(c.structure, table);
        ASSERT_EQ(a.outcome, OxidationStateOutcome::Assigned);
        EXPECT_EQ(a.oxidationNumbers, c.expected);
    }
}

// Hydroxides written without their hydrogen atoms: the oxygen gets about
// one valence unit from its cations and stands for OH- (-1).
TEST(OxidationStates, HydroxylOxygenWithoutHydrogen)
{
    const auto p3m1 = Group({"-y,x-y,z", "y,x,-z", "-x,-y,-z"});
    auto brucite = [&](const std::string& metal, double a, double c, double z) {
        return Structure(Cell(a, a, c, 90, 90, 120), p3m1,
                         {Site(metal + "1", metal, {0, 0, 0}), Site("O1", "O", {1.0 / 3, 2.0 / 3, z})});
    };
    StructureDescription withHydrogen = brucite("Mg", 3.147, 4.769, 0.2216);
    withHydrogen.sites.push_back(Site("H1", "H", {1.0 / 3, 2.0 / 3, 0.4303}));
    struct Case {
        const char* name;
        StructureDescription structure;
        std::vector<double> expected;
        std::string text;
    };
    const std::vector<Case> cases = {
        {"Mg(OH)2 without H", brucite("Mg", 3.147, 4.769, 0.2216), {2, -1},
         "Mg1 2, O1 -1 (hydroxyl, no hydrogen in the file)"},
        {"Ni(OH)2 without H: Ni 2, not 4", brucite("Ni", 3.126, 4.605, 0.2221), {2, -1},
         "Ni1 2, O1 -1 (hydroxyl, no hydrogen in the file)"},
        {"Mg(OH)2 with its H: the oxygen is O2-", withHydrogen, {2, -2, 1}, "Mg1 2, O1 -2, H1 1"},
        {"an oxide keeps O2-", Rutile(), {4, -2}, "Ti1 4, O1 -2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto table = NoTable();
        const auto a = AssignOxidationStates(c.structure, table);
        ASSERT_EQ(a.outcome, OxidationStateOutcome::Assigned);
        EXPECT_EQ(a.oxidationNumbers, c.expected);
        EXPECT_EQ(AssignedNumbersText(c.structure, a), c.text);
        EXPECT_FALSE(a.mixedValence);
    }
}

}  // namespace
}  // namespace kavrin::test
