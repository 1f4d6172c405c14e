#include "calc/charge_distribution.hpp"

#include <cmath>
#include <string>
#include <unordered_map>

#include "calc/formulas.hpp"
#include "model/number_text.hpp"
#include "model/text_helpers.hpp"

namespace kavrin {

namespace {

// The centres of a view and the records of the opposite array, which are
// their ligands. Only the asymmetric-unit records (1 .. n) take part.
struct View {
    Seq<TAtoms>& centres;
    int n;
    Seq<TAtoms>& others;
    int otherN;
};

View ViewOf(Model& m, Side side)
{
    if (side == Side::Cation) return {m.AC, m.AClength, m.AA, m.AAlength};
    return {m.AA, m.AAlength, m.AC, m.AClength};
}

// A record read through a bond link; a link past the records reads as zero
// instead of growing the array (which would move every record in memory).
const TAtoms& Linked(const Seq<TAtoms>& records, int index)
{
    return records[static_cast<std::size_t>(index < 0 ? 0 : index)];
}

int FirstBond(const TAtoms& c, int k) { return c.HSPFirstIndex[k]; }
int LastBond(const TAtoms& c, int k) { return c.HSPFirstIndex[k] + c.HSPCoor[k] - 1; }

extended Ext(int v) { return static_cast<extended>(v); }

void CycleOwn(Model& m, Side side)
{
    RecalculateDeltaqij(m, side);
    CollectQACharges(m, side);
    CalculateQx(m, side);
    CalculateQj(m, side);
}

// The CHARDI2015 cycle after the first distribution of the view of `side`:
// the other view takes its subpolyhedron sums from this view's hand-back
// charges, is redistributed, and hands its own charges back to this view.
void CoupleViews(Model& m, Side side)
{
    const Side other = Other(side);
    CollectQij(m, other);
    CalculateQjCH(m, other);
    RecalculateDeltaqij(m, other);
    CollectQACharges(m, other);
    CalculateQx(m, other);
    CollectQij(m, side);
    CalculateQjCH(m, side);
}

void CycleChardi(Model& m, Side side)
{
    RecalculateDeltaqij(m, side);
    CollectQACharges(m, side);
    CalculateQx(m, side);
    CoupleViews(m, side);
}

// The two MAPD values of a view: computed charges as centres, as ligands.
void ViewMAPD(const Model& m, Side side, double& asCentres, double& asLigands)
{
    asCentres = side == Side::Cation ? m.DevQXCC : m.DevQXAC;
    asLigands = side == Side::Cation ? m.DevQACC : m.DevQAAC;
}

// The label of the centre holding the largest subpolyhedron difference
// (the first centre when no difference is positive).
std::string LargestDiffCentre(Model& m, Side side)
{
    View v = ViewOf(m, side);
    std::string label = v.n >= 1 ? v.centres[1].Atomlabel : "";
    extended largest = 0;
    for (int i = 1; i <= v.n; ++i) {
        const TAtoms& c = v.centres[i];
        for (int k = 1; k <= c.HSPCount; ++k)
            if (c.Diff[k] > largest) {
                largest = c.Diff[k];
                label = c.Atomlabel;
            }
    }
    return label;
}

}  // namespace

void Calculateqij(Model& m, Side side)
{
    View v = ViewOf(m, side);
    for (int i = 1; i <= v.n; ++i) {
        TAtoms& c = v.centres[i];
        for (int k = 1; k <= c.HSPCount; ++k) {
            extended sum = 0;
            for (int j = FirstBond(c, k); j <= LastBond(c, k); ++j) {
                c.deltaqicat[j] = Ext(c.Multiplicity) * c.effcharge * c.BW[j] / (Ext(c.BondMult[j]) * c.ECoN);
                sum += c.deltaqicat[j];
            }
            c.HSPSumqij[k] = sum;
        }
    }
}

void CollectQACharges(Model& m, Side side)
{
    View v = ViewOf(m, side);

    // What all centres send to each ligand site, summed once per label in
    // the order centres by centre, bond by bond; every bond to that site
    // then reads the same total.
    std::unordered_map<std::string, extended> sent;
    for (int i = 1; i <= v.n; ++i) {
        const TAtoms& c = v.centres[i];
        for (int h = 1; h <= c.Coor; ++h) sent[Star(c.BondingAtoms[h])] += c.deltaqicat[h];
    }
    for (int i = 1; i <= v.n; ++i) {
        TAtoms& c = v.centres[i];
        for (int j = 1; j <= c.Coor; ++j) c.deltaQrs[j] = sent[Star(c.BondingAtoms[j])];
    }

    // What each ligand site receives through each of its own bonds.
    for (int a = 1; a <= v.otherN; ++a) {
        TAtoms& lig = v.others[a];
        lig.QA = 0;
        for (int j = 1; j <= lig.Coor; ++j) {
            const TAtoms& centre = Linked(v.centres, lig.BondIndex[j][1]);
            lig.deltaQa[j] = Ext(lig.Multiplicity) / Ext(lig.BondMult[j]) * centre.deltaqicat[lig.BondIndex[j][2]];
            lig.QA += lig.deltaQa[j];
        }
    }
}

void CalculateQx(Model& m, Side side)
{
    View v = ViewOf(m, side);
    for (int i = 1; i <= v.n; ++i) {
        TAtoms& c = v.centres[i];
        extended qx = 0;
        for (int k = 1; k <= c.HSPCount; ++k) {
            c.HSPSumQx[k] = 0;
            for (int j = FirstBond(c, k); j <= LastBond(c, k); ++j) {
                // A ligand that received nothing has nothing to hand back.
                if (c.deltaQrs[j] == 0) continue;
                c.deltaQx[j] = Ext(c.BondMult[j]) * c.deltaqicat[j] * c.BondCharge[j] /
                               (Ext(c.Multiplicity) * c.deltaQrs[j]);
                c.HSPSumQx[k] += c.deltaQx[j];
            }
            qx += c.HSPSumQx[k];
        }
        c.QX = qx;
    }
}

void CalculateQj(Model& m, Side side)
{
    View v = ViewOf(m, side);
    for (int i = 1; i <= v.n; ++i) {
        TAtoms& c = v.centres[i];
        for (int k = 1; k <= c.HSPCount; ++k) {
            extended sum = 0;
            for (int j = FirstBond(c, k); j <= LastBond(c, k); ++j) {
                if (side == Side::Cation && c.BondMult[j] == 0) continue;
                c.deltaQj[j] = Ext(c.Multiplicity) * c.effcharge * c.deltaQx[j] / (Ext(c.BondMult[j]) * c.QX);
                sum += c.deltaQj[j];
            }
            c.HSPSumQj[k] = sum;
        }
        // A homoligand centre has nothing to move between subpolyhedra.
        if (c.HSPCount == 1) {
            for (int k = 1; k <= MaxSubpolyhedra; ++k) c.Diff[k] = 0;
        } else {
            for (int k = 1; k <= c.HSPCount; ++k) c.Diff[k] = std::fabs(c.HSPSumqij[k] - c.HSPSumQj[k]);
        }
    }
}

void CollectQij(Model& m, Side side)
{
    View v = ViewOf(m, side);
    for (int i = 1; i <= v.n; ++i) {
        TAtoms& c = v.centres[i];
        for (int j = 1; j <= c.Coor; ++j)
            c.deltaQj[j] = Linked(v.others, c.BondIndex[j][1]).deltaQx[c.BondIndex[j][2]];
    }
}

void CalculateQjCH(Model& m, Side side)
{
    View v = ViewOf(m, side);
    for (int i = 1; i <= v.n; ++i) {
        TAtoms& c = v.centres[i];
        for (int k = 1; k <= c.HSPCount; ++k) {
            extended sum = 0;
            for (int j = FirstBond(c, k); j <= LastBond(c, k); ++j)
                sum += Ext(c.Multiplicity) * c.deltaQj[j] / Ext(c.BondMult[j]);
            c.HSPSumQj[k] = sum;
            c.Diff[k] = std::fabs(c.HSPSumqij[k] - c.HSPSumQj[k]);
        }
    }
}

void RecalculateDeltaqij(Model& m, Side side)
{
    View v = ViewOf(m, side);
    for (int i = 1; i <= v.n; ++i) {
        TAtoms& c = v.centres[i];
        for (int k = 1; k <= c.HSPCount; ++k) {
            // Each subpolyhedron takes its new total; the split among its
            // own bonds stays as it was.
            extended sum = 0;
            for (int j = FirstBond(c, k); j <= LastBond(c, k); ++j) {
                c.deltaqicat[j] = c.deltaqicat[j] * c.HSPSumQj[k] / c.HSPSumqij[k];
                sum += c.deltaqicat[j];
            }
            c.HSPSumqij[k] = sum;
        }
    }
}

void CalcDeltaMax(Model& m, Side side)
{
    View v = ViewOf(m, side);
    extended largest = 0;
    for (int i = 1; i <= v.n; ++i) {
        const TAtoms& c = v.centres[i];
        for (int k = 1; k <= c.HSPCount; ++k)
            if (c.Diff[k] > largest) largest = c.Diff[k];
    }
    // The stop rule compares the value as printed with three decimals, so
    // 0.0053 stops under a threshold of 0.005 and 0.0057 does not. An
    // infinite difference has no such text and stays as it is.
    m.DiffMax = std::isfinite(largest) ? xStrToFloat(FF("0.000", largest)) : largest;
}

void Iterate(Model& m, Side side, IterationStop stopRule, bool C2015, Messages& msg)
{
    m.iterations = 0;
    CalcMAPD(m, side);
    double lastCentres = 0, lastLigands = 0;
    ViewMAPD(m, side, lastCentres, lastLigands);
    for (;;) {
        ++m.iterations;
        if (C2015)
            CycleChardi(m, side);
        else
            CycleOwn(m, side);

        CalcMAPD(m, side);
        double nowCentres = 0, nowLigands = 0;
        ViewMAPD(m, side, nowCentres, nowLigands);
        // A worsening is a negative improvement, and so below the limit.
        const double gainCentres = lastCentres - nowCentres;
        const double gainLigands = lastLigands - nowLigands;
        lastCentres = nowCentres;
        lastLigands = nowLigands;

        CalcDeltaMax(m, side);

        bool stop = false;
        if (stopRule == IterationStop::LargestChargeDifference)
            stop = m.DiffMax <= m.settings.maxDeltaDifference;
        else if (stopRule == IterationStop::MapdImprovement) {
            // MAPD values that cannot be computed (a zero multiplicity,
            // charge or ECoN) never improve: more cycles would change nothing.
            if (std::isnan(gainCentres) || std::isnan(gainLigands)) {
                msg.Show("Iterate: the MAPD values cannot be computed; the iteration stops after cycle " +
                         std::to_string(m.iterations) + ".");
                return;
            }
            stop = gainCentres < m.settings.mapdImprovement && gainLigands < m.settings.mapdImprovement;
        }
        else if (stopRule == IterationStop::OneCycle)
            stop = true;
        if (stop) return;

        if (m.iterations >= MaxChargeCycles) {
            msg.Show("Iterate: the charge distribution did not converge in " + std::to_string(MaxChargeCycles) +
                     " cycles; the largest subpolyhedron difference (" + FF("0.000", m.DiffMax) + ") is at " +
                     LargestDiffCentre(m, side) + ".");
            return;
        }
    }
}

void TestHetero(Model& m)
{
    m.HC = false;
    for (int i = 1; i <= m.AClength; ++i)
        if (m.AC[i].HSPCount != 1) m.HC = true;
    m.HA = false;
    for (int i = 1; i <= m.AAlength; ++i)
        if (m.AA[i].HSPCount != 1) m.HA = true;
}

void GreatIteration(Model& m, Side side, IterationStop stopRule, bool C2015, Messages& msg)
{
    m.iterations = 0;
    TestHetero(m);
    Calculateqij(m, side);
    CollectQACharges(m, side);
    CalculateQx(m, side);
    if (!C2015) {
        CalculateQj(m, side);
    } else {
        Calculateqij(m, Other(side));
        CoupleViews(m, side);
    }
    CalcMAPD(m, side);
    const bool hetero = side == Side::Cation ? m.HC : m.HA;
    if (hetero) Iterate(m, side, stopRule, C2015, msg);
}

namespace {

// Generated records n+1 .. total take the charges of their asymmetric-unit
// site; when two sites share a label the later one wins.
void LoadSide(Seq<TAtoms>& records, int n, int total)
{
    std::unordered_map<std::string, int> site;
    for (int i = 1; i <= n; ++i) site[records[i].Atomlabel] = i;
    for (int j = n + 1; j <= total; ++j) {
        auto found = site.find(Star(records[j].Atomlabel));
        if (found == site.end()) continue;
        const TAtoms& from = records[found->second];
        const extended qa = from.QA, qx = from.QX, q = from.effcharge;
        TAtoms& to = records[j];
        to.QA = qa;
        to.QX = qx;
        to.effcharge = q;
    }
}

}  // namespace

void LoadSiblings(Model& m)
{
    LoadSide(m.AC, m.AClength, m.TotACLength);
    LoadSide(m.AA, m.AAlength, m.TotAALength);
}

}  // namespace kavrin
