// A hand-built structure for the report tests: two cations and two anions
// after a cation-centred and an anion-centred calculation, with the values
// chosen so every printed number can be checked by hand.
//
//   Fe1      CN 2, oxidation number 3, received charge -2.9514, BVS 3.0456
//   Mg12345  CN 1, a 7-character label (widens the label column), no BVS
//   O1       CN 1, received charge 1.9876
//   O2       CN 2, received charge exactly 0 on both sides (no ratio)
//
// A symmetry-generated copy with a long label follows the cations; the
// reports list the asymmetric unit only, so it must change nothing.
#pragma once

#include <string>
#include <vector>

#include "model/model.hpp"
#include "model/number_text.hpp"

namespace kavrin::test {

inline Model SampleModel()
{
    Model m;
    m.Title = "Sample";
    m.a = "5.4307";
    m.b = "5.4307";
    m.c = "7.1";
    m.alpha = "90";
    m.beta = "90";
    m.gamma = "120";
    m.spacegroup = "P 1";
    m.StructureFormula = "FeMgO2";
    m.ChargeFormula = "Fe2.951Mg2.049O2";
    m.BVSFormula = "Fe3.046O2";
    m.StrPosCharge = 5;
    m.StrNegCharge = -4;
    m.EV = -2.5;
    m.settings.coordinationThreshold = CoordinationThreshold::GlobalRadius;
    m.settings.maxCoordinationRadius = 3.0;
    m.settings.hydrogenCoordinationRadius = 1.2;

    m.AClength = 2;
    m.TotACLength = 3;
    TAtoms& fe = m.AC[1];
    fe.Atomlabel = "Fe1";
    fe.symbol = "Fe0.9Mg0.1";
    fe.Coor = 2;
    fe.BondingAtoms[1] = "*O1";
    fe.BondingAtoms[2] = "O2";
    fe.deltaQx[1] = xStrToFloat("0.1");
    fe.deltaQx[2] = 0.05L;
    fe.deltaQa[1] = 0.01L;
    fe.deltaQa[2] = 0.0099L;
    fe.ECoN = 1.9876L;
    fe.EDEV = 0.0124L;
    fe.effcharge = 3;
    fe.QX = -2.9514L;
    fe.QA = -2.9514L;
    fe.MAPDLig = 1.6L;
    fe.HasBVS = true;
    fe.BVS = 3.0456L;

    TAtoms& mg = m.AC[2];
    mg.Atomlabel = "Mg12345";
    mg.symbol = "Mg";
    mg.Coor = 1;
    mg.BondingAtoms[1] = "O2";
    mg.deltaQx[1] = 0.0099L;
    mg.ECoN = 1;
    mg.EDEV = 0;
    mg.effcharge = 2;
    mg.QX = -2.0489L;
    mg.QA = -2.0489L;
    mg.MAPDLig = 2.4449L;
    mg.HasBVS = false;

    TAtoms& copy = m.AC[3];
    copy.Atomlabel = "*Fe1_generated_copy";
    copy.symbol = "Fe0.9Mg0.1_generated";
    copy.Generated = true;

    m.AAlength = 2;
    m.TotAALength = 2;
    TAtoms& o1 = m.AA[1];
    o1.Atomlabel = "O1";
    o1.symbol = "O";
    o1.Coor = 1;
    o1.BondingAtoms[1] = "Fe1";
    o1.deltaQa[1] = xStrToFloat("0.01");
    o1.deltaQx[1] = 0.5L;
    o1.ECoN = 1;
    o1.EDEV = 0;
    o1.effcharge = -2;
    o1.QA = 1.9876L;
    o1.QX = 1.9876L;
    o1.MAPDLig = 0.5L;
    o1.HasBVS = true;
    o1.BVS = 1.9543L;

    TAtoms& o2 = m.AA[2];
    o2.Atomlabel = "O2";
    o2.symbol = "O";
    o2.Coor = 2;
    o2.BondingAtoms[1] = "Fe1";
    o2.BondingAtoms[2] = "*Mg12345";
    o2.deltaQa[1] = 0.2L;
    o2.deltaQa[2] = 0.001L;
    o2.ECoN = 1.5L;
    o2.EDEV = 0.25L;
    o2.effcharge = -2;
    o2.QA = 0;
    o2.QX = 0;
    o2.MAPDLig = 0;
    o2.HasBVS = true;
    o2.BVS = 2.1L;

    m.DevQXCC = 1.234;
    m.devBVSC = 2.3456;
    m.DevQACC = 0.5;
    m.devBVSA = 10.0;
    m.DevQAAC = 3.21;
    m.DevQXAC = 4.5678;
    m.GII = 0.1234;
    m.timeelapsed1 = 0.1234;
    m.timeelapsed2 = 2.0;
    return m;
}

// The header block of SampleModel as first loaded: no iterations, one
// global radius threshold.
inline std::vector<std::string> SampleHeader()
{
    const std::string rule = "  " + std::string(96, '-');
    return {
        rule,
        " ",
        std::string(43, ' ') + "K a v r i n",
        "        Program for computing charge distributions and bond valence sums in crystal structures",
        " ",
        " ",
        "                                version 1 release 8, July 2022",
        rule,
        " ",
        "  Input file: Sample.cif",
        " ",
        "  a: 5.4307  b: 5.4307  c: 7.1000  alpha: 90.0000  beta: 90.0000  gamma: 120.0000",
        " ",
        "  Space group: P 1",
        " ",
        "  Structure-derived formula: FeMgO2",
        "  Overall charge balance:    5.000:-4.000    Relative charge error: 2.500%",
        " ",
        "  CD-derived formula:        Fe2.951Mg2.049O2",
        "  BVS-derived formula:       Fe3.046O2",
        " ",
        "  Global coordination radius threshold: 3.000 Å",
        "  ",
    };
}

// Bond-type thresholds: an empty-symbol row that still widens the pair
// column, parenthesised symbols, and a row beyond the first fifty.
inline void SetBondTypeTable(Model& m)
{
    m.settings.coordinationThreshold = CoordinationThreshold::BondTypeSpecific;
    m.MaxBondLengths[1] = {"", "Fe", "O", "2.5"};
    m.MaxBondLengths[2] = {"", "", "O(1)", ""};
    m.MaxBondLengths[3] = {"", "(Mg)", "O", "2.345"};
    m.MaxBondLengths[60] = {"", "Na", "Cl(12)", "3.1"};
    m.BondTypesNr = 60;
}

// Compares two reports line by line, so a failure names the first line that differs.
#define EXPECT_LINES(actual, expected)                                                  \
    do {                                                                                \
        const std::vector<std::string>& a_ = (actual);                                  \
        const std::vector<std::string>& e_ = (expected);                                \
        for (std::size_t i_ = 0; i_ < a_.size() && i_ < e_.size(); ++i_)                \
            EXPECT_EQ(a_[i_], e_[i_]) << "line " << i_;                                 \
        EXPECT_EQ(a_.size(), e_.size());                                                \
    } while (0)

}  // namespace kavrin::test
