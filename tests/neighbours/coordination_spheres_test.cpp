#include "neighbours/coordination_spheres.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <vector>

#include "calc/bond_types.hpp"
#include "calc/polyhedra.hpp"
#include "model/number_text.hpp"
#include "model/text_helpers.hpp"
#include "neighbours/cell_distance.hpp"
#include "support/cif_fixture.hpp"
#include "support/sweep.hpp"

namespace kavrin::test {
namespace {

// A cubic P1 cell of the given edge with the given site lines.
std::string Cubic(double edge, const std::string& sites)
{
    CifParts p;
    const std::string e = FF("0.0000", edge);
    p.cell = "_cell_length_a " + e + "\n_cell_length_b " + e + "\n_cell_length_c " + e +
             "\n_cell_angle_alpha 90\n_cell_angle_beta 90\n_cell_angle_gamma 90\n";
    p.sites = sites;
    return p.Text();
}

// Reads the structure and runs both coordination routines as a calculation
// does; returns the messages shown.
std::vector<std::string> Spheres(Model& m, const std::string& cif, void (*settings)(Model&) = nullptr)
{
    EXPECT_EQ(Read(m, cif), "");
    if (settings) settings(m);
    RecordedMessages msg;
    InitializeRecords(m);
    GetDistances(m, msg);
    if (m.IsCoordination) GetGenDistances(m, msg);
    return msg.shown;
}

// The same for a structure file, with the global radius maxR.
std::vector<std::string> FileSpheres(Model& m, const std::string& path, double maxR)
{
    RecordedMessages msg;
    OpenCifFile(m, path, msg);
    FinishOpenCommand(m);
    m.settings.maxCoordinationRadius = maxR;
    InitializeRecords(m);
    GetDistances(m, msg);
    if (m.IsCoordination) GetGenDistances(m, msg);
    return msg.shown;
}

std::string Rounded(long double v) { return FF("0.0000", v); }

// The bonds of one record as "label distance translation" texts.
std::vector<std::string> BondTexts(const TAtoms& r)
{
    std::vector<std::string> out;
    for (int j = 1; j <= r.Coor; ++j)
        out.push_back(r.BondingAtoms[j] + " " + Rounded(r.Dist[j]) + " " + r.BondSymTrans[j]);
    return out;
}

// Rutile: Ti in an octahedron of four equatorial O at 1.9462 A and two
// apical O at 1.9834 A; each O has three Ti. Ligands are listed by record,
// then translation (x outermost).
TEST(CoordinationSpheres, RutileOctahedraAndTriangles)
{
    const std::string path = TestData("rutile.cif");
    Model m;
    EXPECT_TRUE(FileSpheres(m, path, 2.5).empty());
    ASSERT_TRUE(m.IsCoordination);
    ASSERT_EQ(m.AClength, 1);
    ASSERT_EQ(m.AAlength, 1);
    EXPECT_EQ(BondTexts(m.AC[1]), (std::vector<std::string>{
                                      "O 1.9834 (0,0,0)", "*O 1.9834 (-1,-1,0)", "*O 1.9462 (0,-1,-1)",
                                      "*O 1.9462 (0,-1,0)", "*O 1.9462 (-1,0,-1)", "*O 1.9462 (-1,0,0)"}));
    EXPECT_EQ(BondTexts(m.AA[1]), (std::vector<std::string>{"Ti 1.9834 (0,0,0)", "*Ti 1.9462 (0,0,-1)",
                                                            "*Ti 1.9462 (0,0,0)"}));
    // The ligand image is the ligand's position plus the translation.
    const TAtoms& ti = m.AC[1];
    const TAtoms& o2 = m.AA[ti.BondIndex[2][1]];
    EXPECT_EQ(ti.BondIndex[1][1], 1);
    EXPECT_EQ(ti.BondCoorX[2], o2.X - 1);
    EXPECT_EQ(ti.BondCoorY[2], o2.Y - 1);
    EXPECT_EQ(ti.BondCoorZ[2], o2.Z);
    EXPECT_EQ(ti.Dist[1], CalcDistance(m, ti.X, ti.Y, ti.Z, ti.BondCoorX[1], ti.BondCoorY[1], ti.BondCoorZ[1]));
    EXPECT_EQ(ti.BondSymbol[1], "(O)");
    EXPECT_EQ(ti.SymTrans, "(0,0,0)");
    // Generated centres: labels without "*", all six bonds as well.
    for (int i = m.AClength + 1; i <= m.TotACLength; ++i) {
        EXPECT_EQ(m.AC[i].Coor, 6);
        for (int j = 1; j <= m.AC[i].Coor; ++j) EXPECT_EQ(m.AC[i].BondingAtoms[j], "O");
    }
    for (int i = m.AAlength + 1; i <= m.TotAALength; ++i) EXPECT_EQ(m.AA[i].Coor, 3);

    Ortho(m);
    EXPECT_NEAR(static_cast<double>(ti.BondCoorCX[1]), 0.30530 * 4.59373, 1e-12);
    EXPECT_NEAR(static_cast<double>(ti.BondCoorCZ[1]), 0, 1e-12);
}

// Two ligand sites 0.00003 apart give images that read the same to four
// decimals: only the first is stored.
TEST(CoordinationSpheres, ImageAtAStoredPositionIsStoredOnce)
{
    Model m;
    auto shown = Spheres(m, Cubic(5, "Ti1 Ti4+ 0.00000 0.00000 0.00000 1.0\nO1 O2- 0.50000 0.00000 0.00000 1.0\n"
                                    "O2 O2- 0.50003 0.00000 0.00000 1.0\n"),
                         [](Model& mm) { mm.settings.maxCoordinationRadius = 2.6; });
    EXPECT_TRUE(shown.empty());
    EXPECT_EQ(BondTexts(m.AC[1]), (std::vector<std::string>{"O1 2.5000 (-1,0,0)", "O1 2.5000 (0,0,0)"}));
    EXPECT_EQ(m.AA[2].Coor, 2);
}

// A hydrogen cation keeps the first two of its ligands in search order,
// here the longer ones.
TEST(CoordinationSpheres, HydrogenCationKeepsFirstTwoInSearchOrder)
{
    Model m;
    auto shown = Spheres(m, Cubic(5, "H1 H1+ 0.0 0.0 0.0 1.0\nO1 O2- 0.30 0.0 0.0 1.0\nO2 O2- 0.0 0.25 0.0 1.0\n"
                                    "O3 O2- 0.0 0.0 0.22 1.0\n"));
    EXPECT_TRUE(shown.empty());
    EXPECT_EQ(BondTexts(m.AC[1]), (std::vector<std::string>{"O1 1.5000 (0,0,0)", "O2 1.2500 (0,0,0)"}));
    EXPECT_TRUE(m.IsHydrogen);
}

// Which centres may keep a single ligand, and the messages that end the
// search with the label of the centre that failed.
TEST(CoordinationSpheres, SingleNeighboursAndTheThreeMessages)
{
    struct Case {
        const char* name;
        std::string sites;
        std::string message;  // "" when the search goes through
        void (*settings)(Model&);
    };
    const Case cases[] = {
        {"oxide anion with one cation", "Na1 Na1+ 0 0 0 1.0\nO1 O2- 0.25 0 0 1.0\n",
         "Maximum coordination radius too low for Na1.", nullptr},
        {"fluoride with one cation", "Na1 Na1+ 0 0 0 1.0\nF1 F1- 0.25 0 0 1.0\n",
         "Maximum coordination radius too low for F1.", nullptr},
        {"fluoride with one hydrogen", "H1 H1+ 0 0 0 1.0\nF1 F1- 0.1 0 0 1.0\n", "", nullptr},
        {"oxide with one hydrogen", "H1 H1+ 0 0 0 1.0\nO1 O2- 0.1 0 0 1.0\n", "", nullptr},
        {"nothing in range", "Na1 Na1+ 0 0 0 1.0\nO1 O2- 0.5 0 0 1.0\n",
         "Maximum coordination radius too low for O1.", nullptr},
        {"more than fifty bonds held", "Na1 Na1+ 0 0 0 1.0\nO1 O2- 0.25 0 0 1.0\nO2 O2- 0.75 0 0 1.0\n",
         "Maximum coordination radius too high for O1.",
         [](Model& mm) {
             // Polyhedron radii start from the lists held: fifty far bonds.
             mm.settings.coordinationThreshold = CoordinationThreshold::PolyhedronSpecific;
             mm.AA[1].Nearest = mm.AA[2].Nearest = mm.AC[1].Nearest = 2.6L;
             mm.AA[1].Coor = 50;
             for (int j = 1; j <= 50; ++j) mm.AA[1].BondCoorX[j] = 100 + j;
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Model m;
        ASSERT_EQ(Read(m, Cubic(10, c.sites)), "");
        m.settings.maxCoordinationRadius = 3.0;
        if (c.settings) c.settings(m);
        RecordedMessages msg;
        GetDistances(m, msg);
        EXPECT_EQ(msg.shown, c.message.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.message});
        EXPECT_EQ(m.IsCoordination, c.message.empty());
    }
}

// Fifty cations around one anion, then a 51st valid image: the search ends
// with the anion's label, even when that image is a duplicate.
TEST(CoordinationSpheres, FiftyFirstValidLigandEndsTheSearch)
{
    struct Case {
        int distinct;
        bool duplicate;
        std::string message;
        int coor;
    } cases[] = {
        {51, false, "Maximum coordination number exceeded for O1.", 50},
        {50, true, "Maximum coordination number exceeded for O1.", 50},
        {49, true, "", 49},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.distinct) + (c.duplicate ? " and a duplicate" : ""));
        std::string sites;
        int k = 0;
        for (int i = 0; i < 4 && k < c.distinct; ++i)
            for (int j = 0; j < 4 && k < c.distinct; ++j)
                for (int l = 0; l < 4 && k < c.distinct; ++l) {
                    ++k;
                    sites += "Na" + std::to_string(k) + " Na1+ " + FF("0.00000", 0.44 + 0.04 * i) + " " +
                             FF("0.00000", 0.44 + 0.04 * j) + " " + FF("0.00000", 0.44 + 0.04 * l) + " 1.0\n";
                }
        if (c.duplicate) sites += "Na99 Na1+ 0.44003 0.44000 0.44000 1.0\n";
        sites += "O1 O2- 0.50000 0.50000 0.50000 1.0\n";
        Model m;
        ASSERT_EQ(Read(m, Cubic(20, sites)), "");
        RecordedMessages msg;
        GetDistances(m, msg);
        ASSERT_FALSE(msg.shown.empty());
        EXPECT_EQ(msg.shown[0], c.message.empty() ? "Maximum coordination radius too low for Na1." : c.message);
        EXPECT_EQ(m.AA[1].Coor, c.coor);
    }
}

// The limit to the nearest centre of the same kind and its 1.0 A floor,
// and the polyhedron radius with its 0.00001 A margin.
TEST(CoordinationSpheres, NearestLimitAndPolyhedronRadius)
{
    using enum CoordinationThreshold;
    struct Case {
        const char* name;
        std::string sites;
        bool nearestLimit;
        CoordinationThreshold mode;
        long double nearest;  // given to the anion with polyhedron-specific thresholds
        int anionBonds;
    } cases[] = {
        {"O-H at 0.96 A", "H1 H1+ 0 0 0 1.0\nO1 O2- 0.096 0 0 1.0\n", false, GlobalRadius, 0, 1},
        {"O-H at 0.96 A, nearest limit", "H1 H1+ 0 0 0 1.0\nO1 O2- 0.096 0 0 1.0\n", true, GlobalRadius, 0, 0},
        {"cation beyond the nearest anion", "Na1 Na1+ 0 0 0 1.0\nO1 O2- 0.25 0 0 1.0\nO2 O2- 0.25 0.2 0 1.0\n",
         true, GlobalRadius, 0, 0},
        {"cation before the nearest anion", "Na1 Na1+ 0 0 0 1.0\nO1 O2- 0.25 0 0 1.0\nO2 O2- 0.25 0.3 0 1.0\n",
         true, GlobalRadius, 0, 1},
        {"at the radius", "Na1 Na1+ 0 0 0 1.0\nO1 O2- 0.25 0 0 1.0\n", false, PolyhedronSpecific, 2.5L, 1},
        {"within the margin", "Na1 Na1+ 0 0 0 1.0\nO1 O2- 0.25 0 0 1.0\n", false, PolyhedronSpecific, 2.499995L, 1},
        {"beyond the margin", "Na1 Na1+ 0 0 0 1.0\nO1 O2- 0.25 0 0 1.0\n", false, PolyhedronSpecific, 2.49998L, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Model m;
        ASSERT_EQ(Read(m, Cubic(10, c.sites)), "");
        m.settings.limitToNearestCentralAtom = c.nearestLimit;
        m.settings.coordinationThreshold = c.mode;
        m.settings.maxCoordinationRadius = c.mode == PolyhedronSpecific ? 1.0 : 4.0;  // the polyhedron radius ignores maxCoordinationRadius
        m.AA[1].Nearest = c.nearest;
        RecordedMessages msg;
        GetDistances(m, msg);
        EXPECT_EQ(m.AA[1].Coor, c.anionBonds);
    }
}

TEST(CoordinationSpheres, NearestCentreOfTheSameKind)
{
    Model m;
    ASSERT_EQ(Read(m, Cubic(10, "Na1 Na1+ 0 0 0 1.0\nNa2 Na1+ 0.05 0 0 1.0\nNa3 Na1+ 0.5 0.5 0 1.0\n"
                                "O1 O2- 0.3 0 0 1.0\nO2 O2- 0.3 0.3 0 1.0\n")),
              "");
    m.settings.limitToNearestCentralAtom = true;
    RecordedMessages msg;
    GetDistances(m, msg);
    // Na2 at 0.5 A is no neighbour: distances of 1.0 A or less are ignored.
    const struct {
        const TAtoms& r;
        double nearest;
    } cases[] = {{m.AC[1], 7.0710678}, {m.AC[2], 6.7268120}, {m.AC[3], 6.7268120}, {m.AA[1], 3.0}, {m.AA[2], 3.0}};
    for (const auto& c : cases) EXPECT_NEAR(static_cast<double>(c.r.Nearest), c.nearest, 1e-6) << c.r.Atomlabel;
}

// The bond-type table: the longest bond of each (cation, anion) pair,
// written with twelve decimals, sorted without regard to letter case.
TEST(CoordinationSpheres, MaxBondLengthsFromTheGlobalSearch)
{
    struct Case {
        const char* file;
        double maxR;
        std::vector<std::array<std::string, 3>> rows;
    } cases[] = {
        {"rutile.cif", 2.5, {{"(Ti)", "(O)", "1.983386111284"}}},
        {"LiOH.cif", 2.6, {{"(H)", "(O)", "0.923575400000"}, {"(Li)", "(O)", "1.962446407784"}}},
        {"gypsum.cif", 2.6,
         {{"(Ca)", "(O)", "2.562558449184"}, {"(H)", "(O)", "1.943942047426"}, {"(S)", "(O)", "1.474618064459"}}},
    };
    bool sharedMissing = false;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string path = c.file == std::string("rutile.cif") ? TestData(c.file) : SharedData() + "/cif/" + c.file;
        if (!std::filesystem::exists(path)) {
            sharedMissing = true;
            continue;
        }
        Model m;
        EXPECT_TRUE(FileSpheres(m, path, c.maxR).empty());
        m.MaxBondLengths[9] = {"", "(Xx)", "(Yy)", "1.0"};  // rows of an earlier table go
        GetMaxBondLengths(m);
        EXPECT_TRUE(m.GotMaxLengths);
        ASSERT_EQ(m.BondTypesNr, static_cast<int>(c.rows.size()));
        for (int k = 1; k <= m.BondTypesNr; ++k)
            EXPECT_EQ((std::array<std::string, 3>{m.MaxBondLengths[k][1], m.MaxBondLengths[k][2],
                                                  m.MaxBondLengths[k][3]}),
                      c.rows[static_cast<std::size_t>(k - 1)]);
        EXPECT_EQ(m.MaxBondLengths[9][2], "");

        // The table as thresholds gives the same spheres.
        std::vector<std::vector<std::string>> before;
        for (int i = 1; i <= m.TotACLength; ++i) before.push_back(BondTexts(m.AC[i]));
        m.settings.coordinationThreshold = CoordinationThreshold::BondTypeSpecific;
        InitializeRecords(m);
        RecordedMessages msg;
        GetDistances(m, msg);
        GetGenDistances(m, msg);
        EXPECT_TRUE(msg.shown.empty());
        for (int i = 1; i <= m.TotACLength; ++i) EXPECT_EQ(BondTexts(m.AC[i]), before[static_cast<std::size_t>(i - 1)]);
    }
    if (sharedMissing) KAVRIN_SWEEP_NEEDS_SHARED_DATA();
}

// Bond-type thresholds: a pair without a row keeps the radius last set in
// the same pass; each pass starts from zero.
TEST(CoordinationSpheres, BondTypeRadiusCarriesWithinAPassOnly)
{
    Model m;
    ASSERT_EQ(Read(m, Cubic(10, "Mg1 Mg2+ 0.5 0.5 0.5 1.0\nNa1 Na1+ 0 0 0 1.0\nO1 O2- 0.2 0 0 1.0\n"
                                "O2 O2- 0.5 0.5 0.7 1.0\n")),
              "");
    m.settings.coordinationThreshold = CoordinationThreshold::BondTypeSpecific;
    m.MaxBondLengths[1] = {"", "(Na)", "(O)", "2.100000000000"};
    m.BondTypesNr = 1;
    RecordedMessages msg;
    GetDistances(m, msg);
    EXPECT_EQ(BondTexts(m.AA[1]), (std::vector<std::string>{"Na1 2.0000 (0,0,0)"}));
    // Mg1 comes first for O2 and inherits the radius set for O1's Na1.
    EXPECT_EQ(BondTexts(m.AA[2]), (std::vector<std::string>{"Mg1 2.0000 (0,0,0)"}));
    EXPECT_EQ(msg.shown, (std::vector<std::string>{"Maximum coordination radius too low for Mg1."}));
}

// A cell edge shorter than the radius: ligands two cells away are found,
// listed by translation (x outermost, each axis ascending).
TEST(CoordinationSpheres, SmallCellFindsLigandsTwoCellsAway)
{
    Model m;
    auto shown = Spheres(m, Cubic(2, "Cs1 Cs1+ 0 0 0 1.0\nCl1 Cl1- 0.5 0.5 0.5 1.0\n"),
                         [](Model& mm) { mm.settings.maxCoordinationRadius = 3.5; });
    EXPECT_TRUE(shown.empty());
    for (const TAtoms* r : {&m.AC[1], &m.AA[1]}) {
        ASSERT_EQ(r->Coor, 32) << r->Atomlabel;
        int shell1 = 0;
        for (int j = 1; j <= r->Coor; ++j) shell1 += Rounded(r->Dist[j]) == "1.7321";
        EXPECT_EQ(shell1, 8);
    }
    const std::vector<std::string> cl = BondTexts(m.AA[1]);
    EXPECT_EQ(std::vector<std::string>(cl.begin(), cl.begin() + 5),
              (std::vector<std::string>{"Cs1 3.3166 (-1,0,0)", "Cs1 3.3166 (-1,0,1)", "Cs1 3.3166 (-1,1,0)",
                                        "Cs1 3.3166 (-1,1,1)", "Cs1 3.3166 (0,-1,0)"}));
    EXPECT_EQ(cl.back(), "Cs1 3.3166 (2,1,1)");
    EXPECT_EQ(BondTexts(m.AC[1])[0], "Cl1 3.3166 (-2,-1,-1)");

    // The same sphere in the 2x2x2 supercell, whose d-spacings exceed the
    // radius, so that the 27 neighbouring cells hold it.
    std::string cs, cl2;
    int k = 0;
    auto at = [](double v) { return " " + FF("0.00", v / 2); };
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 2; ++j)
            for (int l = 0; l < 2; ++l) {
                const std::string n = std::to_string(++k);
                cs += "Cs" + n + " Cs1+" + at(i) + at(j) + at(l) + " 1.0\n";
                cl2 += "Cl" + n + " Cl1-" + at(i + 0.5) + at(j + 0.5) + at(l + 0.5) + " 1.0\n";
            }
    Model super;
    EXPECT_TRUE(Spheres(super, Cubic(4, cs + cl2), [](Model& mm) { mm.settings.maxCoordinationRadius = 3.5; }).empty());
    auto lengths = [](const TAtoms& r) {
        std::vector<std::string> out;
        for (int j = 1; j <= r.Coor; ++j) out.push_back(Rounded(r.Dist[j]));
        std::sort(out.begin(), out.end());
        return out;
    };
    EXPECT_EQ(lengths(m.AA[1]), lengths(super.AA[1]));
    EXPECT_EQ(lengths(m.AC[1]), lengths(super.AC[1]));
}

// A valid lattice (a 5 A cube) given by a very oblique basis: b = 1000a + b0,
// c = 1000a + 1000b0 + c0. Its reciprocal axes are so long that one
// centre-ligand pair would need about 6e8 translations; the search stops
// at its budget instead of running for minutes, with the nearest-centre
// pass as with the spheres. The same lattice in its plain basis is found.
TEST(CoordinationSpheres, SearchStopsAtItsTranslationBudget)
{
    const std::string oblique = "_cell_length_a 5.0\n_cell_length_b 5000.002499999375\n"
                                "_cell_length_c 7071.069579632207\n_cell_angle_alpha 44.94271859219976\n"
                                "_cell_angle_beta 45.00001432393773\n_cell_angle_gamma 0.057295760416576934\n";
    // Cl halfway along a, in both bases: a chain Na-Cl-Na with 2.5 A bonds.
    const std::string sites = "Na1 Na1+ 0.0 0.0 0.0 1.0\nCl1 Cl1- 0.5 0.0 0.0 1.0\n";
    struct Case {
        const char* name;
        bool obliqueBasis, nearestLimit;
    };
    const std::vector<Case> cases = {
        {"oblique basis", true, false},
        {"oblique basis, nearest-centre limit", true, true},
        {"plain basis", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CifParts p;
        if (c.obliqueBasis) p.cell = oblique;
        p.sites = sites;
        Model m;
        ASSERT_EQ(Read(m, p.Text()), "");
        m.settings.limitToNearestCentralAtom = c.nearestLimit;
        RecordedMessages msg;
        InitializeRecords(m);
        std::string error;
        try {
            GetDistances(m, msg);
        } catch (const CommandError& e) {
            error = e.what();
        }
        if (c.obliqueBasis) {
            EXPECT_EQ(error, "The coordination search needs too many cell translations for this unit cell; "
                             "use a reduced cell or a smaller coordination radius.");
            EXPECT_FALSE(m.IsCoordination);
        } else {
            EXPECT_EQ(error, "");
            EXPECT_TRUE(m.IsCoordination);
            EXPECT_EQ(m.AC[1].Coor, 2);
        }
    }
}

// The 27-cell search written out plainly, for cells whose d-spacings all
// exceed the radius: every record ascending, every image tested, global
// radii with or without the nearest-centre limit.
struct PlainBond {
    std::string label;
    long double dist, x, y, z;
    int index;
    bool operator==(const PlainBond&) const = default;
};

// The distance formula as written, with the cosines taken once.
struct PlainMetric {
    explicit PlainMetric(const Model& m)
        : a(m.va), b(m.vb), c(m.vc), ca(std::cos(m.ralpha)), cb(std::cos(m.rbeta)), cg(std::cos(m.rgamma))
    {
    }
    long double operator()(const TAtoms& p, long double x, long double y, long double z) const
    {
        const long double dx = p.X - x, dy = p.Y - y, dz = p.Z - z;
        return std::sqrt((dx * a) * (dx * a) + (dy * b) * (dy * b) + (dz * c) * (dz * c) + 2 * dx * dy * a * b * cg +
                         2 * dx * dz * a * c * cb + 2 * dy * dz * b * c * ca);
    }
    long double a, b, c, ca, cb, cg;
};

std::vector<PlainBond> PlainSphere(const Model& m, const TAtoms& c, bool cationCentre, bool generated)
{
    const Seq<TAtoms>& lig = cationCentre ? m.AA : m.AC;
    const int n = cationCentre ? m.TotAALength : m.TotACLength;
    std::vector<PlainBond> out;
    std::vector<std::string> keys;
    const PlainMetric dist(m);
    for (int j = 1; j <= n; ++j) {
        const TAtoms& l = lig[j];
        const bool h = cationCentre ? c.AtomSymbol == "(H)" : l.AtomSymbol == "(H)";
        const long double radius = h ? m.settings.hydrogenCoordinationRadius : m.settings.maxCoordinationRadius;
        for (int tx = -1; tx <= 1; ++tx)
            for (int ty = -1; ty <= 1; ++ty)
                for (int tz = -1; tz <= 1; ++tz) {
                    const long double x = l.X + tx, y = l.Y + ty, z = l.Z + tz;
                    const long double d = dist(c, x, y, z);
                    bool ok = d >= 0.00001L && d <= radius;
                    if (m.settings.limitToNearestCentralAtom) ok = ok && d <= c.Nearest && d > 1.0L;
                    if (!ok) continue;
                    const std::string key = FF("0.0000", x) + " " + FF("0.0000", y) + " " + FF("0.0000", z);
                    if (std::find(keys.begin(), keys.end(), key) != keys.end()) continue;
                    keys.push_back(key);
                    out.push_back({generated ? Star(l.Atomlabel) : l.Atomlabel, d, x, y, z, j});
                }
    }
    if (cationCentre && c.AtomSymbol == "(H)" && out.size() > 2) out.resize(2);
    return out;
}

long double PlainNearest(const Model& m, const TAtoms& c, const Seq<TAtoms>& same, int n)
{
    long double best = 999;
    const PlainMetric dist(m);
    for (int j = 1; j <= n; ++j)
        for (int tx = -1; tx <= 1; ++tx)
            for (int ty = -1; ty <= 1; ++ty)
                for (int tz = -1; tz <= 1; ++tz) {
                    const long double d = dist(c, same[j].X + tx, same[j].Y + ty, same[j].Z + tz);
                    if (d < best && d > 1.0L) best = d;
                }
    return best;
}

long double SmallestSpacing(const Model& m)
{
    const long double ca = std::cos(m.ralpha), cb = std::cos(m.rbeta), cg = std::cos(m.rgamma);
    const long double v = std::sqrt(1 - ca * ca - cb * cb - cg * cg + 2 * ca * cb * cg);
    return std::min({m.va * v / std::sin(m.ralpha), m.vb * v / std::sin(m.rbeta), m.vc * v / std::sin(m.rgamma)});
}

TEST(CoordinationSpheres, OrdinaryCellsGiveThe27CellResult)
{
    const std::filesystem::path dir = SharedData() + "/cif";
    KAVRIN_SWEEP_NEEDS_SHARED_DATA();
    int compared = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        if (entry.path().extension() != ".cif") continue;
        Model loaded;
        RecordedMessages msg;
        OpenCifFile(loaded, entry.path().string(), msg);
        FinishOpenCommand(loaded);
        if (SmallestSpacing(loaded) <= 3.0L) continue;
        // The plain search grows with the square of the records: the largest
        // cell is left out.
        if ((loaded.AClength + loaded.GACLength) * (loaded.AAlength + loaded.GAALength) > 20000) continue;
        for (bool limit : {false, true}) {
            SCOPED_TRACE(entry.path().filename().string() + (limit ? " with nearest limit" : ""));
            Model m = loaded;
            m.settings.maxCoordinationRadius = 3.0;
            m.settings.limitToNearestCentralAtom = limit;
            InitializeRecords(m);
            GetDistances(m, msg);
            if (m.IsCoordination) GetGenDistances(m, msg);
            if (!m.IsCoordination) continue;  // the plain search has no failure rules
            ++compared;
            for (int side = 0; side < 2; ++side) {
                const Seq<TAtoms>& recs = side ? m.AA : m.AC;
                const int asym = side ? m.AAlength : m.AClength, total = side ? m.TotAALength : m.TotACLength;
                for (int i = 1; i <= total; ++i) {
                    const TAtoms& c = recs[i];
                    if (limit && i <= asym) {
                        const int same = side ? m.AAlength : m.TotACLength;
                        ASSERT_EQ(c.Nearest, PlainNearest(m, c, recs, same)) << c.Atomlabel;
                    }
                    std::vector<PlainBond> got;
                    for (int j = 1; j <= c.Coor; ++j)
                        got.push_back({c.BondingAtoms[j], c.Dist[j], c.BondCoorX[j], c.BondCoorY[j], c.BondCoorZ[j],
                                       c.BondIndex[j][1]});
                    ASSERT_EQ(got, PlainSphere(m, c, side == 0, i > asym)) << c.Atomlabel;
                }
            }
        }
    }
    EXPECT_GE(compared, 50);
}

}  // namespace
}  // namespace kavrin::test
