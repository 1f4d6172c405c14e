/*
 * Tests the bond-valence calculation: per-bond valences and sums of hand-built centres, the strict
 * and the fallback parameter lookup, which file lines are searched, expected distances, the
 * distortion index, the global instability index, and the shipped and published parameter tables.
 * Each test writes its own parameter file under a per-process temporary directory, builds a Model
 * holding one centre through Centre and WithCentre, and calls CalculateBVS or another calc
 * function. A bond carries a length and the ligand's site text, whose entries give species,
 * valence and occupancy and are separated by commas.
 */
#include "calc/bond_valence.hpp"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "input/text_file.hpp"
#include "model/messages.hpp"
#include "model/number_text.hpp"
#include "model/text_helpers.hpp"
#include "structure/structure_loading.hpp"
#include "support/cif_fixture.hpp"
#include "support/sweep.hpp"

namespace kavrin::test {
namespace {

namespace fs = std::filesystem;

// A directory of its own for the files one test writes.
fs::path TestDir(const std::string& name)
{
    // The process id keeps parallel test runs apart, and removing the directory first drops files
    // left by an earlier run.
    const fs::path dir = fs::temp_directory_path() / ("kavrin-bvs-" + std::to_string(getpid())) / name;
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

// A parameter file: `header` lines that are never searched, then `lines`.
std::string WriteParameters(const fs::path& path, const std::vector<std::string>& lines, int header = 170)
{
    std::ofstream out(path);
    // With the default header the given lines begin at index 170, the first index the lookup
    // reads.
    for (int i = 0; i < header; ++i) out << "# header\n";
    for (const auto& line : lines) out << line << "\n";
    return path.string();
}

// Made-up parameters, chosen so that the expectations are easy to follow.
const std::vector<std::string> Parameters = {
    "Ti 4   O  -2    1.800    0.370    x",
    "Mg 2   O  -2    1.700    0.370    x",
    "Al 3   O  -2    1.650    0.400    x",
};

struct Bond {
    long double Dist;
    std::string BondBVS;  // the ligand's site composition
};

TAtoms Centre(const std::string& RoString, long double q, const std::vector<Bond>& bonds)
{
    TAtoms c;
    c.Atomlabel = "X1";
    c.RoString = RoString;
    c.effcharge = q;
    for (const Bond& b : bonds) {
        // Bonds are numbered from 1 in Dist and BondBVS, and Coor counts them.
        ++c.Coor;
        c.Dist[c.Coor] = b.Dist;
        c.BondBVS[c.Coor] = b.BondBVS;
    }
    return c;
}

// A model with the given centre as the one record of its side.
Model WithCentre(Side side, const TAtoms& c, const std::string& parameterFile)
{
    Model m;
    // Only the given side gets a record; the other side keeps the lengths of a default Model.
    m.Records(side)[1] = c;
    (side == Side::Cation ? m.AClength : m.AAlength) = 1;
    m.BVSParmFile = parameterFile;
    return m;
}

// The bond valence exp((Ro - R)/b): R equal to Ro gives 1, and each b of length beyond Ro divides
// it by e.
long double S(long double Ro, long double b, long double R) { return std::exp((Ro - R) / b); }

TEST(BondValence, SumsOfHandBuiltSites)
{
    struct Case {
        const char* name;
        Side side;
        std::string RoString;
        std::vector<Bond> bonds;
        std::vector<long double> s;
        long double effRo, effB;  // of bond 1
    };
    // For the mixed site each species contributes its own valence weighted by its occupancy of
    // 0.5, while effRo and effB are plain means, 1.675 and 0.385.
    const long double mixed = 0.5L * S(1.7L, 0.37L, 1.9L) + 0.5L * S(1.65L, 0.4L, 1.9L);
    // In the second case R equals Ro, so the valence 1 is scaled by the centre's 0.5 and the
    // ligand's 0.8 to 0.4. The anion case keeps Al's Ro and b, from the last pair found, while its
    // valence still averages both species.
    const std::vector<Case> cases = {
        {"bond of length Ro has valence 1", Side::Cation, "Ti 4 1.000",
         {{1.8L, "O  -2 1.000"}, {2.0L, "O  -2 1.000"}}, {1, S(1.8L, 0.37L, 2.0L)}, 1.8L, 0.37L},
        {"valence scaled by both occupancies", Side::Cation, "Ti 4 0.500", {{1.8L, "O  -2 0.800"}}, {0.4L}, 1.8L, 0.37L},
        {"mixed cation site: plain means of the parameters", Side::Cation, "Mg 2 0.500,Al 3 0.500",
         {{1.9L, "O  -2 1.000"}}, {mixed}, 1.675L, 0.385L},
        {"anion centre: parameters of the last pair found", Side::Anion, "O  -2 1.000",
         {{1.9L, "Mg 2 0.500,Al 3 0.500"}}, {mixed}, 1.65L, 0.4L},
        {"integer valences written with decimals", Side::Cation, "Al 3.000 1.000", {{1.65L, "O  -2.00 1.000"}}, {1},
         1.65L, 0.4L},
    };
    const fs::path dir = TestDir("sums");
    const std::string file = WriteParameters(dir / "p.cif", Parameters);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The charge is 0 because only valences, sums and effective parameters are checked here.
        Model m = WithCentre(c.side, Centre(c.RoString, 0, c.bonds), file);
        CalculateBVS(m);
        const TAtoms& a = m.Records(c.side)[1];
        EXPECT_TRUE(a.HasBVS);
        EXPECT_FALSE(m.NoBVS);
        long double sum = 0;
        for (std::size_t j = 0; j < c.s.size(); ++j) {
            // deltaBVS holds each bond's valence from index 1, and BVS holds their sum.
            EXPECT_NEAR(a.deltaBVS[j + 1], c.s[j], 1e-15L) << "bond " << j + 1;
            sum += c.s[j];
        }
        EXPECT_NEAR(a.BVS, sum, 1e-15L);
        EXPECT_NEAR(a.effRo[1], c.effRo, 1e-15L);
        EXPECT_NEAR(a.effB[1], c.effB, 1e-15L);
    }
}

// A pair missing from the file under the strict lookup: the centre has no
// BVS (the pairs found still sum up), RoSearch names the first missing key,
// NoBVS is set, and the other centre keeps its values.
TEST(BondValence, MissingPairs)
{
    struct Case {
        const char* name;
        Side side;
        std::string RoString;
        std::vector<Bond> bonds;
        std::string RoSearch;
        std::vector<long double> s;
    };
    // Ti 2.27 forms a key with the valence as written, which the file lacks. In the Ti/Zr site
    // Ti's half still counts 0.5 while Zr's key is missing. With three ligands only the O bond
    // sums, yet RoSearch keeps the F key met first. A missing F also drops the O share of the same
    // ligand.
    const std::vector<Case> cases = {
        {"valence that is no integer", Side::Cation, "Ti 2.27 1.000", {{1.8L, "O  -2 1.000"}}, "Ti 2.27 O  -2", {0}},
        {"second species of a mixed site", Side::Cation, "Ti 4 0.500,Zr 4 0.500", {{1.8L, "O  -2 1.000"}},
         "Zr 4   O  -2", {0.5L}},
        {"first missing key is kept", Side::Cation, "Ti 4 1.000",
         {{1.8L, "F  -1 1.000"}, {1.8L, "Cl -1 1.000"}, {1.8L, "O  -2 1.000"}}, "Ti 4   F  -1", {0, 0, 1}},
        {"a miss skips the other anion species", Side::Cation, "Ti 4 1.000", {{1.8L, "F  -1 0.500,O  -2 0.500"}},
         "Ti 4   F  -1", {0}},
        {"anion centre: a miss skips the other cation species", Side::Anion, "O  -2 1.000",
         {{1.8L, "Zr 4 0.500,Ti 4 0.500"}}, "Zr 4   O  -2", {0}},
        {"anion centre: pairs before the miss count", Side::Anion, "O  -2 1.000", {{1.8L, "Ti 4 0.500,Zr 4 0.500"}},
         "Zr 4   O  -2", {0.5L}},
    };
    const fs::path dir = TestDir("missing");
    const std::string file = WriteParameters(dir / "p.cif", Parameters);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Model m = WithCentre(c.side, Centre(c.RoString, 0, c.bonds), file);
        // The strict lookup turns any missing key into a miss, with no fallback.
        m.settings.strictBondValenceParameters = true;
        const Side other = c.side == Side::Cation ? Side::Anion : Side::Cation;
        // The other side gets one Ti-O bond of length Ro, which must keep HasBVS and a sum of 1
        // despite the miss on this side.
        m.Records(other)[1] = other == Side::Cation ? Centre("Ti 4 1.000", 4, {{1.8L, "O  -2 1.000"}})
                                                    : Centre("O  -2 1.000", -2, {{1.8L, "Ti 4 1.000"}});
        // Both lengths are 1, so both records are part of the calculation.
        m.AClength = m.AAlength = 1;
        CalculateBVS(m);
        const TAtoms& a = m.Records(c.side)[1];
        EXPECT_FALSE(a.HasBVS);
        EXPECT_TRUE(m.NoBVS);
        EXPECT_EQ(a.RoSearch, c.RoSearch);
        long double sum = 0;
        for (std::size_t j = 0; j < c.s.size(); ++j) {
            EXPECT_NEAR(a.deltaBVS[j + 1], c.s[j], 1e-15L) << "bond " << j + 1;
            sum += c.s[j];
        }
        EXPECT_NEAR(a.BVS, sum, 1e-15L);
        EXPECT_TRUE(m.Records(other)[1].HasBVS);
        EXPECT_NEAR(m.Records(other)[1].BVS, 1, 1e-15L);
    }
}

// Without the exact key: the table's any-valence entry (cation state 9),
// then Brese & O'Keeffe's Ro from r and c per element (hand-calculated
// below), b = 0.37; the strict lookup takes neither. Each pair that took a
// fallback is named once, in the order met.
TEST(BondValence, ParameterFallbacks)
{
    struct Case {
        const char* name;
        std::string RoString, ligand;
        long double R;
        bool strict;
        long double Ro, b;  // Ro 0: no value at all
        std::vector<std::string> estimated;
    };
    // The estimated Ro follows from each element's r and c listed above, with b 0.37. Cu 2.27 has
    // no exact key, so the Cu 9 line is taken before any estimate; NH has no element data and gets
    // no value.
    const std::vector<Case> cases = {
        {"exact key before the any-valence entry", "Ag 1 1.000", "Br -1 1.000", 2.5L, false, 2.10L, 0.37L, {}},
        {"any-valence entry", "Ag 1 1.000", "I  -1 1.000", 2.7L, false, 2.38L, 0.37L,
         {"Ag1+ I1- (any-valence entry)"}},
        {"any-valence entry before the estimate", "Cu 2.27 1.000", "O  -2 1.000", 1.95L, false, 1.70L, 0.37L,
         {"Cu2.27+ O2- (any-valence entry)"}},
        // r, c: Ti 1.27, 1.32; S 1.03, 2.35; Mg 1.21, 1.23; N 0.72, 2.61; Fe 1.16, 1.64; Cl 0.99, 2.74.
        {"estimate Ti-S", "Ti 4 1.000", "S  -2 1.000", 2.40L, false, 2.252904413L, 0.37L,
         {"Ti4+ S2- (Brese & O'Keeffe 1991)"}},
        {"estimate Mg-N", "Mg 2 1.000", "N  -3 1.000", 2.10L, false, 1.863631509L, 0.37L,
         {"Mg2+ N3- (Brese & O'Keeffe 1991)"}},
        {"estimate Fe-Cl, valence written with decimals", "Fe 3.000 1.000", "Cl -1 1.000", 2.30L, false,
         2.115068391L, 0.37L, {"Fe3+ Cl1- (Brese & O'Keeffe 1991)"}},
        {"no element data: no value", "NH 1 1.000", "Cl -1 1.000", 3.0L, false, 0, 0, {}},
        {"strict: any-valence entry not taken", "Ag 1 1.000", "I  -1 1.000", 2.7L, true, 0, 0, {}},
        {"strict: no estimate", "Ti 4 1.000", "S  -2 1.000", 2.40L, true, 0, 0, {}},
    };
    const fs::path dir = TestDir("fallbacks");
    // Ag has an exact Br line and an any-valence Br line; the exact key is preferred, so Ro is
    // 2.10, not 2.22.
    const std::string file = WriteParameters(dir / "p.cif", {
        "Ag 1   Br -1    2.100    0.370    x",
        "Ag 9   Br -1    2.220    0.370    x",
        "Ag 9   I  -1    2.380    0.370    x",
        "Cu 9   O  -2    1.700    0.370    x",
    });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Two equal bonds, so the expected sum is twice one valence, 2 exp((Ro - R)/b).
        Model m = WithCentre(Side::Cation, Centre(c.RoString, 0, {{c.R, c.ligand}, {c.R, c.ligand}}), file);
        m.settings.strictBondValenceParameters = c.strict;
        CalculateBVS(m);
        const TAtoms& a = m.AC[1];
        // EstimatedBVPairs is checked in every case, and strict cases must leave it empty.
        EXPECT_EQ(m.EstimatedBVPairs, c.estimated);
        if (c.Ro == 0) {
            EXPECT_FALSE(a.HasBVS);
            continue;
        }
        ASSERT_TRUE(a.HasBVS);
        EXPECT_NEAR(a.BVS, 2 * std::exp((c.Ro - c.R) / c.b), 1e-8L);
        EXPECT_NEAR(a.effRo[1], c.Ro, 1e-8L);
        EXPECT_NEAR(a.effB[1], c.b, 1e-15L);
    }
}

// Which line of the file gives the parameters.
TEST(BondValence, ParameterLinesAreSearchedFromIndex170)
{
    struct Case {
        const char* name;
        int header;
        std::vector<std::string> lines;
        bool found;
    };
    // The third case writes 169 header lines, so its 1.700 line sits at index 169 and is skipped;
    // 1.800 at index 170 is the first one read, giving a sum of exactly 1 at R 1.8. The last case
    // has no line from index 170 on.
    const std::vector<Case> cases = {
        {"tab between Ro and b", 170, {"Ti 4   O  -2    1.800 \t 0.370    x"}, true},
        {"tabs between all columns", 170, {"Ti\t4   O  -2\t1.800\t0.370\tx"}, true},
        {"line 169 belongs to the header; the first match after it wins", 169,
         {"Ti 4   O  -2    1.700    0.370", "Ti 4   O  -2    1.800    0.370", "Ti 4   O  -2    1.900    0.370"}, true},
        {"a file of 170 lines holds no parameters", 169, {"Ti 4   O  -2    1.800    0.370"}, false},
    };
    const fs::path dir = TestDir("lines");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = WriteParameters(dir / "p.cif", c.lines, c.header);
        Model m = WithCentre(Side::Cation, Centre("Ti 4 1.000", 4, {{1.8L, "O  -2 1.000"}}), file);
        // Strict lookup, so a line that is skipped cannot be replaced by a fallback.
        m.settings.strictBondValenceParameters = true;
        CalculateBVS(m);
        EXPECT_EQ(m.AC[1].HasBVS, c.found);
        // Found means a sum of 1, since R equals Ro; not found leaves the sum at 0.
        EXPECT_NEAR(m.AC[1].BVS, c.found ? 1 : 0, 1e-15L);
    }
}

// The length each bond would need for the sum to equal the formal charge,
// keeping its share of the sum: ExpDist = Ro - b ln(s_j q / BVS).
TEST(BondValence, ExpectedDistances)
{
    struct Case {
        const char* name;
        Side side;
        long double q;
        std::vector<long double> R;
        std::vector<long double> ExpDist;
    };
    // Trace for the octahedron: six equal bonds share charge 4, so each needs valence 4/6 and
    // length 1.8 - 0.37 ln(4/6), about 1.95, the length given, so it is already balanced.
    const long double s2 = S(1.8L, 0.37L, 2.0L);
    // For an anion the size of the charge counts: two bonds sharing charge -2 each need valence 1,
    // so their expected length is Ro itself, 1.8.
    const std::vector<Case> cases = {
        {"regular octahedron", Side::Cation, 4, std::vector<long double>(6, 1.95L),
         std::vector<long double>(6, 1.8L - 0.37L * std::log(4.0L / 6))},
        {"two unequal bonds", Side::Cation, 4, {1.8L, 2.0L},
         {1.8L - 0.37L * std::log(4 / (1 + s2)), 1.8L - 0.37L * std::log(4 * s2 / (1 + s2))}},
        {"anion with two equal bonds", Side::Anion, -2, {1.95L, 1.95L}, {1.8L, 1.8L}},
        {"anion with three equal bonds", Side::Anion, -2, {1.95L, 1.95L, 1.95L},
         std::vector<long double>(3, 1.8L - 0.37L * std::log(2.0L / 3))},
    };
    const fs::path dir = TestDir("expdist");
    const std::string file = WriteParameters(dir / "p.cif", Parameters);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Bond> bonds;
        // Cation centres bond to O sites and anion centres to Ti sites, so every bond uses the
        // Ti-O line.
        for (long double R : c.R) bonds.push_back({R, c.side == Side::Cation ? "O  -2 1.000" : "Ti 4 1.000"});
        Model m = WithCentre(c.side, Centre(c.side == Side::Cation ? "Ti 4 1.000" : "O  -2 1.000", c.q, bonds), file);
        CalculateBVS(m);
        const TAtoms& a = m.Records(c.side)[1];
        for (std::size_t j = 0; j < c.R.size(); ++j) EXPECT_NEAR(a.ExpDist[j + 1], c.ExpDist[j], 1e-15L) << j + 1;
    }
}

// Brown's index from given bond valences: -(b/n) sum ln(s_j / mean s),
// b = 0.37 for cations and the mean effB for anions; valences below 0.001
// are left out of the sum but not out of n and the mean.
TEST(BondValence, BrownDistortionIndex)
{
    struct Case {
        const char* name;
        Side side;
        bool HasBVS;
        std::vector<long double> s, effB;
        long double deltaR;
    };
    // Cation case: valences 1 and 0.5 have mean 0.75, so the index is -(0.37/2)(ln(1/0.75) +
    // ln(0.5/0.75)); the anion case uses the mean b, 0.385, instead of 0.37.
    const long double l1 = std::log(1 / 0.75L), l2 = std::log(0.5L / 0.75L);
    // Tiny valence: 0.0005 is under 0.001, so only the two bonds of 1 enter the sum, while n stays
    // 3 and the mean is 2.0005/3. The cation cases' effB of 0 shows that cations take b as 0.37.
    const std::vector<Case> cases = {
        {"regular polyhedron", Side::Cation, true, {0.6L, 0.6L, 0.6L}, {0.4L, 0.4L, 0.4L}, 0},
        {"cation centre", Side::Cation, true, {1, 0.5L}, {0.5L, 0.5L}, -(0.37L / 2) * (l1 + l2)},
        {"anion centre", Side::Anion, true, {1, 0.5L}, {0.37L, 0.40L}, -(0.385L / 2) * (l1 + l2)},
        {"tiny valence", Side::Cation, true, {1, 1, 0.0005L}, {0, 0, 0}, -(0.37L / 3) * 2 * std::log(3 / 2.0005L)},
        {"no bond valences: left as it was", Side::Cation, false, {1, 0.5L}, {0.37L, 0.37L}, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Model m;
        TAtoms& a = m.Records(c.side)[1];
        m.AClength = m.AAlength = 1;
        a.HasBVS = c.HasBVS;
        // deltaR starts at 7, so the case without bond valences shows that Distortions leaves it
        // as it was.
        a.deltaR = 7;
        a.Coor = static_cast<int>(c.s.size());
        for (std::size_t j = 0; j < c.s.size(); ++j) a.deltaBVS[j + 1] = c.s[j], a.effB[j + 1] = c.effB[j];
        Distortions(m);
        EXPECT_NEAR(a.deltaR, c.deltaR, 1e-15L);
    }
}

// The mean valence and the mean b are formed as (1/n) times the sum: with
// three bonds this differs from the sum divided by 3 in the last bits.
TEST(BondValence, BrownMeansAreOneOverNTimesTheSum)
{
    struct Case {
        Side side;
        std::vector<long double> s, effB;
    };
    const Case cases[] = {
        {Side::Cation, {1, 0.5L, 0.3L}, {0, 0, 0}},
        {Side::Anion, {0.7L, 0.6L, 0.55L}, {0.37L, 0.4L, 0.41L}},
    };
    for (const Case& c : cases) {
        Model m;
        TAtoms& a = m.Records(c.side)[1];
        m.AClength = m.AAlength = 1;
        a.HasBVS = true;
        a.Coor = 3;
        long double sumS = 0, sumB = 0;
        for (int j = 1; j <= 3; ++j) {
            a.deltaBVS[j] = c.s[static_cast<std::size_t>(j - 1)];
            a.effB[j] = c.effB[static_cast<std::size_t>(j - 1)];
            sumS += a.deltaBVS[j];
            sumB += a.effB[j];
        }
        const long double n = 3, meanS = (1 / n) * sumS;
        const long double b = c.side == Side::Cation ? 0.37L : (1 / n) * sumB;
        long double sum = 0;
        for (int j = 1; j <= 3; ++j) sum += std::log(a.deltaBVS[j] / meanS);
        Distortions(m);
        // Exact equality, so Distortions must form the index with the same operations as the lines
        // above.
        EXPECT_EQ(a.deltaR, -(b / n) * sum) << (c.side == Side::Cation ? "cation" : "anion");
    }
}

TEST(BondValence, GlobalInstabilityIndex)
{
    Model m;
    // Squared deviations of BVS from the size of q: cations 0.01 and 0.04, sum 0.05; anions 0.09,
    // 0.01 and 0, sum 0.10; both sides together give sqrt(0.15/5).
    const long double cations[][2] = {{4.1L, 4}, {1.8L, 2}};           // BVS, q
    const long double anions[][2] = {{2.3L, -2}, {1.9L, -2}, {2.0L, -2}};
    for (int i = 0; i < 2; ++i) m.AC[i + 1].BVS = cations[i][0], m.AC[i + 1].effcharge = cations[i][1];
    for (int i = 0; i < 3; ++i) m.AA[i + 1].BVS = anions[i][0], m.AA[i + 1].effcharge = anions[i][1];
    m.AClength = 2;
    m.AAlength = 3;
    m.AC[1].Multiplicity = 8;  // every site counts once
    CalcGlobalInstabilityIndex(m);
    EXPECT_NEAR(m.GIICat, std::sqrt(0.05 / 2), 1e-12);
    EXPECT_NEAR(m.GIIAn, std::sqrt(0.10 / 3), 1e-12);
    EXPECT_NEAR(m.GII, std::sqrt(0.15 / 5), 1e-12);
}

TEST(BondValence, UnreadableNamedFileStopsTheCalculation)
{
    const fs::path dir = TestDir("unreadable");
    Model m;
    m.BVSParmFile = dir.string();  // a directory cannot be read as a file
    try {
        CalculateBVS(m);
        FAIL() << "no message";
    } catch (const CommandError& e) {
        // The error message must name the path that could not be read.
        EXPECT_NE(std::string(e.what()).find(dir.string()), std::string::npos) << e.what();
    }
}

// The parameter file shipped with the program: a header of 170 lines,
// then lines whose Ro and b read as numbers, each with its reference, and
// the pairs of the program's examples.
TEST(BondValence, ShippedParameterFile)
{
    const std::string path = std::string(KAVRIN_SOURCE_DIR) + "/data/bvsparm.cif";
    const std::vector<std::string> lines = ReadTextLines(path);
    ASSERT_GT(lines.size(), 170u);
    // The first 170 lines may hold only blanks, comments, CIF tags, data_ blocks or loop_, so no
    // parameter line lies where the lookup never reads.
    for (std::size_t i = 0; i < 170; ++i) {
        const std::string word = GetCol(' ', ElimLeadBlanks(lines[i]), 0);
        EXPECT_TRUE(word.empty() || word[0] == '#' || word[0] == '_' || word.starts_with("data_") || word == "loop_")
            << "header line " << i << ": " << lines[i];
    }
    for (std::size_t i = 170; i < lines.size(); ++i) {
        if (lines[i].empty()) continue;
        // Blanks are collapsed so columns split on single spaces: column 4 is Ro, 5 is b, 6 the
        // reference.
        const std::string line = ElimDupBlanks(lines[i]);
        const long double Ro = xStrToFloat(GetCol(' ', line, 4)), b = xStrToFloat(GetCol(' ', line, 5));
        EXPECT_TRUE(Ro > 1.0L && Ro < 3.0L && b > 0.3L && b < 0.6L) << lines[i];
        EXPECT_NE(GetCol(' ', line, 6), GetCol(' ', line, 5)) << "no reference: " << lines[i];
    }
    for (const std::string key : {"Ti 4   O  -2", "Al 3   O  -2", "Si 4   O  -2"}) {
        SCOPED_TRACE(key);
        // The cation site text is species, valence and occupancy 1.000, built from the key's first
        // two columns.
        const std::string cation = GetCol(' ', key, 0) + " " + GetCol(' ', key, 1) + " 1.000";
        Model m = WithCentre(Side::Cation, Centre(cation, 0, {{1.9L, "O  -2 1.000"}}), path);
        CalculateBVS(m);
        EXPECT_TRUE(m.AC[1].HasBVS);
    }
}

// Real structures against the full published table: the keys built from
// the reader's site texts find their pairs (also where the file writes the
// oxidation numbers with decimals), and typical bond lengths give sums
// within a tenth of the formal charges. (A mixed-valence copper of YBCO:
// bond_valence_parameters_test.cpp.)
TEST(BondValence, RealStructuresWithThePublishedTable)
{
    struct Case {
        const char* file;
        const char* cation;
        std::vector<long double> cationBonds;  // to the first anion site
        std::vector<long double> anionBonds;   // of the first anion site, to the cation
    };
    const std::vector<Case> cases = {
        {"rutile.cif", "Ti", {1.946L, 1.946L, 1.946L, 1.946L, 1.983L, 1.983L}, {1.946L, 1.946L, 1.983L}},
        {"corundum.cif", "Al1", {1.855L, 1.855L, 1.855L, 1.972L, 1.972L, 1.972L}, {1.855L, 1.855L, 1.972L, 1.972L}},
    };
    const std::string table = SharedData() + "/bvsparm.cif";
    KAVRIN_SWEEP_NEEDS_SHARED_DATA();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        Model m;
        RecordedMessages msg;
        OpenCifFile(m, SharedData() + "/cif/" + c.file, msg);
        m.BVSParmFile = table;
        m.settings.strictBondValenceParameters = true;
        // Finds the cation site by label; ci past AClength means the file has no such site.
        int ci = 1;
        while (ci <= m.AClength && m.AC[ci].Atomlabel != c.cation) ++ci;
        ASSERT_LE(ci, m.AClength);
        TAtoms& cat = m.AC[ci];
        TAtoms& an = m.AA[1];
        // Bonds are added by hand with the partner's site text, since no coordination search runs
        // here.
        for (long double R : c.cationBonds) ++cat.Coor, cat.Dist[cat.Coor] = R, cat.BondBVS[cat.Coor] = an.RoString;
        for (long double R : c.anionBonds) ++an.Coor, an.Dist[an.Coor] = R, an.BondBVS[an.Coor] = cat.RoString;
        CalculateBVS(m);
        EXPECT_TRUE(cat.HasBVS);
        EXPECT_TRUE(an.HasBVS);
        EXPECT_NEAR(cat.BVS, cat.effcharge, 0.1L * cat.effcharge);
        // The anion's effcharge is negative, so the tolerance is negated to stay positive, and the
        // BVS is compared with the size of the charge.
        EXPECT_NEAR(an.BVS, -an.effcharge, -0.1L * an.effcharge);
    }
}

TEST(BondValence, CountMixedAtoms)
{
    struct Case {
        std::string C, sep;
        int n;
    };
    // The count equals the number of separators, so a site of n species gives n - 1, and a
    // separator of several characters counts once.
    const std::vector<Case> cases = {
        {"O  -2 1.000", ",", 0},
        {"Mg 2 0.782,Al 3 0.218", ",", 1},
        {"Fe 2 0.3,Fe 3 0.3,Mg 2 0.4", ",", 2},
        {"a--b--c", "--", 2},
        {"", ",", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(CountMixedAtoms(c.C, c.sep), c.n) << c.C;
}

}  // namespace
}  // namespace kavrin::test
