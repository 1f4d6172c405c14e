// The structure model: one loaded crystal structure with its cell, symmetry
// operators, atom-site table, the cation- and anion-centred records, the
// calculation settings, the state flags and the scalar results.
//
// Everything lives in one Model object that routines take by reference, so
// several structures can be handled side by side in one process.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "model/atom_table.hpp"
#include "model/seq.hpp"
#include "model/settings.hpp"
#include "model/side.hpp"
#include "model/structure.hpp"

namespace kavrin {

using extended = long double;

// Limits that carry a defined message stay fixed; the record arrays grow.
inline constexpr int MaxLigands = 50;
inline constexpr int MaxSubpolyhedra = 50;
inline constexpr int MaxSecondSphere = 50;
inline constexpr int MaxFaces = 100;
inline constexpr int MaxSplits = 12;
inline constexpr int MaxBondTypes = 50;
inline constexpr int MaxSiteCopies = 200;

// The zone axis an opposing-bonds run used: one of the Cartesian axes
// [1 0 0], [0 1 0], [0 0 1], or the custom axis of the settings.
enum class ZoneAxis { X = 0, Y = 1, Z = 2, Custom = 3 };

// One central atom with its coordination polyhedron. Per-ligand arrays are
// indexed by ligand number j = 1 .. Coor, per-subpolyhedron arrays by
// k = 1 .. HSPCount, per-face arrays by face number.
struct TAtoms {
    // Identity and site
    std::string Atomlabel;
    std::string AtomSymbol;
    std::string symbol;
    extended effcharge = 0;
    extended occupancy = 0;
    int Multiplicity = 0;
    extended X = 0, Y = 0, Z = 0;
    extended CX = 0, CY = 0, CZ = 0;
    extended Xo = 0, Yo = 0, Zo = 0, CXo = 0, CYo = 0, CZo = 0;
    std::string SymOp;
    std::string SymTrans;
    bool Generated = false;
    std::string RoString;
    std::string RoSearch;

    // Coordination polyhedron
    int Coor = 0;
    Seq<std::string> BondingAtoms;
    Seq<std::string> BondSymbol;
    Seq<std::string> BondSymOp, BondSymTrans;
    Seq<extended> BondCoorX, BondCoorY, BondCoorZ;
    Seq<extended> BondCoorCX, BondCoorCY, BondCoorCZ;
    Seq<extended> Dist;
    Seq<std::array<int, 3>> BondIndex;  // [1]: record in the opposite array, [2]: bond there
    Seq<int> BondMult;
    Seq<extended> BondCenDist;
    Seq<int> oldindex, newindex;
    extended Nearest = 0;
    int HSPCount = 0;
    Seq<int> HSPCoor;
    Seq<std::string> HSPsymb;
    Seq<int> HSPFirstIndex;
    int SCoor = 0;

    // ECoN and distances
    Seq<extended> BW;
    extended ECoN = 0;
    int ECoor = 0;
    extended EDEV = 0;
    extended AvDist = 0, AvDistSel = 0;
    double WAverageDist = 0;
    extended deltaR = 0;
    extended Variance = 0;
    extended PolDistortion = 0;
    extended BondSD = 0;
    Seq<extended> HSPECoN, HSPWAverageDist, HSPMinDist;

    // Charge distribution
    Seq<extended> BondCharge;
    Seq<extended> deltaqicat, deltaQrs, deltaQx, deltaQj, deltaQa;
    extended QA = 0, QX = 0;
    Seq<extended> Diff;
    Seq<extended> HSPSumqij, HSPSumQx, HSPSumQj;

    // Bond valences and deviations
    Seq<std::string> BondBVS;
    Seq<extended> effRo, effB;
    Seq<extended> ExpDist;
    extended BVS = 0;
    Seq<extended> deltaBVS;
    bool HasBVS = false;
    extended MAPDLig = 0;

    // Second coordination sphere
    int SecSphereCoor = 0;
    Seq<std::string> SecSphereAtoms;
    Seq<extended> SecSphereDist, SecSphereX, SecSphereY, SecSphereZ;
    Seq<std::string> SecSphereSymOp, SecSphereSymTrans;

    // Coordination geometry
    int FacesNo = 0, DispFacesNo = 0, VolFaces = 0, IPFaces = 0;
    Seq<std::string> Faces, CPFaces, AdjacentFaces;
    Seq<extended> PartVolumes;
    extended PolVolume = 0, IdealPolVolume = 0, IdealPolDistortion = 0;
    std::string IdealPolyhedron;
    std::array<std::array<std::string, 4>, 3> IP{}, OOP{};  // [1..2][1..3]
    std::string MinIP;
    std::array<extended, 4> CenVector{};  // [1..3]
    extended CentroidCA = 0;
    extended CenBondSD = 0;
    extended SRadius = 0, SVolume = 0, LECC = 0, SECC = 0, SPHV = 0, SPHL = 0;
    Seq<extended> SBondCoorX, SBondCoorY, SBondCoorZ;
    Seq<std::string> SplitTable;
    Seq<std::string> Splits;
    int SplitsNo = 0;
    Seq<std::string> SFaces;
    int SFacesNo = 0;
    Seq<std::string> DAngles;
    std::array<extended, 4> PlaneAngle{};  // [1..3]
    std::array<extended, 4> planarity{};  // [1..3]
    std::array<extended, 3> Average123_45{};  // [1..2]
};

// The oxidation number of a central atom's site as the file gives it: the
// record holds it times the occupancy; the mean over the species of a mixed
// site.
inline extended SiteOxidationNumber(const TAtoms& a)
{
    return a.occupancy != 0 ? a.effcharge / a.occupancy : a.effcharge;
}

struct Model {
    // Central-atom records, index 0 unused: asymmetric unit first
    // (1 .. AClength), then the symmetry-generated copies.
    Seq<TAtoms> AC, AA;
    int AClength = 0, AAlength = 0;
    int GACLength = 0, GAALength = 0;
    int TotACLength = 0, TotAALength = 0;

    // The atom-site table (row 0 holds the captions).
    AtomTable SG1;
    // The structure read, in typed values: built once where the table is
    // written and the cell completed.
    Structure structure;

    // Cell, symmetry and structure-level data
    std::string Title;
    std::string OutPath;
    std::string a, b, c, alpha, beta, gamma;
    extended va = 0, vb = 0, vc = 0, valpha = 0, vbeta = 0, vgamma = 0;
    extended ralpha = 0, rbeta = 0, rgamma = 0;
    std::array<std::array<extended, 4>, 4> TM{};   // [1..3][1..3], fractional to Cartesian
    std::array<std::array<extended, 4>, 4> TMT{};  // [1..3][1..3], Cartesian to fractional
    std::string spacegroup;
    std::vector<std::string> SymOpArray;
    std::string StructureFormula, ChargeFormula, BVSFormula;
    extended StrPosCharge = 0, StrNegCharge = 0;
    std::string Sgn, Charge;
    std::string ErrOB;

    // Calculation settings
    Settings settings;
    Seq<std::array<std::string, 4>> MaxBondLengths;  // [k][1..3]
    int BondTypesNr = 0;
    bool GotMaxLengths = false;
    ZoneAxis Zone = ZoneAxis::X;  // the axis the last opposing-bonds run used
    bool FirstBondSpecific = true;

    // State flags
    bool ShowCations = true;
    bool ShowingPolGeom = false;
    bool Calculated = false;
    bool SymList = false;
    bool NoBVS = false;
    bool IsCoordination = false;
    bool IsHydrogen = false;
    bool HA = false, HC = false;
    bool FoundRo = false;

    // Scalar results
    int iterations = 0;
    extended DiffMax = 0;
    double CDPosCharge = 0, CDNegCharge = 0;
    double DevQXCC = 0, DevQACC = 0, DevQXAC = 0, DevQAAC = 0;
    double devBVSC = 0, devBVSA = 0;
    double GII = 0, GIICat = 0, GIIAn = 0;
    double DevBaurC = 0, DevBrownC = 0, DevBaurA = 0, DevBrownA = 0;
    double EV = 0, CDEV = 0;
    double timeelapsed1 = 0, timeelapsed2 = 0, timeelapsed3 = 0;
    // Pairs whose bond-valence parameters were not in the table under
    // their exact key, named with the fallback taken ("Ag1+ Br1- (any-valence
    // entry)"); and the summary last shown, so it is shown once a structure.
    std::vector<std::string> EstimatedBVPairs;
    std::string ShownBVEstimates;
    // The oxidation numbers the reader assigned from bond valences because
    // the file gave none, as told to the user ("Fe1 3, O1 -2"); empty when
    // the file (or the user) gave every number.
    std::string AssignedOxidationNumbers;
    // The labels of those sites, for checking the assignment against the
    // bond valence sums of the finished calculation.
    std::vector<std::string> AssignedSiteLabels;
    // Sites read without an oxidation number (charge 0 in the table) when
    // the front end lets them be: nothing can be calculated until each has
    // one.
    std::vector<std::string> SitesWithoutOxidationNumber;
    // The warning on a poor fit of those numbers last shown, so it is shown
    // once a structure.
    std::string ShownAssignmentFit;

    // Where the bond-valence parameter file is found: a file the user named
    // wins; otherwise bvsparm.cif in the working directory; otherwise the
    // file installed with the program (set by the front end, may be empty).
    std::string BVSParmFile;
    std::string InstalledBVSParmFile;
    // The parameter lines when a front end analysing many structures has
    // read them once for all (none: each calculation reads the file).
    std::shared_ptr<const std::vector<std::string>> SharedBVSParameters;

    // The records of one side.
    Seq<TAtoms>& Records(Side s) { return s == Side::Cation ? AC : AA; }
    const Seq<TAtoms>& Records(Side s) const { return s == Side::Cation ? AC : AA; }
};

// The side whose polyhedra are shown and calculated (ShowCations).
inline Side ShownSide(const Model& m) { return m.ShowCations ? Side::Cation : Side::Anion; }

// Clears the coordination data of every record before a calculation.
void InitializeRecords(Model& m);
// Clears the site data of the asymmetric-unit records before a new file.
void AtomRecordClear(Model& m);

}  // namespace kavrin
