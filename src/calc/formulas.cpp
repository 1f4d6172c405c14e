#include "calc/formulas.hpp"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "model/number_text.hpp"
#include "model/text_helpers.hpp"

namespace kavrin {

namespace {

// What a formula credits to each species of a site.
enum class Credit { Structure, Charge, BVS };

// An amount that cannot be computed (a zero formal charge) is shown as such
// and stays so when more of the element is added.
const std::string NotAvailable = "n/a";

std::string AmountText(extended v) { return std::isfinite(v) ? FF("0.000", v) : NotAvailable; }

// The entries of a site-population text: "0.500.Fe:0.500.Mg" has two.
std::vector<std::string> PopulationEntries(const std::string& symbol)
{
    std::vector<std::string> entries;
    if (symbol.empty()) return entries;
    std::size_t start = 0;
    for (;;) {
        std::size_t colon = symbol.find(':', start);
        entries.push_back(symbol.substr(start, colon == std::string::npos ? std::string::npos : colon - start));
        if (colon == std::string::npos) return entries;
        start = colon + 1;
    }
}

// The element of an entry: the text after its second ".".
std::string EntryElement(const std::string& entry)
{
    std::size_t first = entry.find('.');
    std::size_t second = first == std::string::npos ? std::string::npos : entry.find('.', first + 1);
    return second == std::string::npos ? "" : entry.substr(second + 1);
}

// The amount of one species on one site; the sign makes anion amounts
// positive, since their formal charge is negative.
extended Amount(const TAtoms& r, extended o, Credit credit, bool cation, Side side)
{
    const extended M = static_cast<extended>(r.Multiplicity);
    const extended q = r.effcharge;
    switch (credit) {
    case Credit::Structure:
        return o * M;
    case Credit::Charge: {
        // The charge a cation computes as a centre in the cation-centred
        // view, as a ligand in the anion-centred view; the reverse for anions.
        const bool asCentre = cation == (side == Side::Cation);
        return o * (-(asCentre ? r.QX : r.QA)) * M / q;
    }
    case Credit::BVS:
        return o * (cation ? r.BVS : -r.BVS) * M / q;
    }
    return 0;
}

// Element symbol + amount + " " for each element of one side, in order of
// first occurrence; the running amounts are kept as three-decimal texts.
std::string SideFormula(const Seq<TAtoms>& records, int n, Credit credit, bool cation, Side side)
{
    std::vector<std::pair<std::string, std::string>> list;  // ("(Fe)", "1.000")
    for (int i = 1; i <= n; ++i) {
        const TAtoms& r = records[i];
        for (const std::string& entry : PopulationEntries(r.symbol)) {
            const std::string element = "(" + EntryElement(entry) + ")";
            const extended o = xStrToFloat(entry.substr(0, 5));
            const extended amount = Amount(r, o, credit, cation, side);
            auto it = std::find_if(list.begin(), list.end(), [&](const auto& e) { return e.first == element; });
            if (it == list.end()) {
                list.emplace_back(element, AmountText(amount));
            } else if (it->second != NotAvailable) {
                it->second = AmountText(xStrToFloat(it->second) + amount);
            }
        }
    }
    std::string out;
    for (const auto& [element, amount] : list) out += element.substr(1, element.size() - 2) + amount + " ";
    return out;
}

std::string Formula(const Model& m, Credit credit, Side side)
{
    return SideFormula(m.AC, m.AClength, credit, true, side) + SideFormula(m.AA, m.AAlength, credit, false, side);
}

// Relative deviation of a computed charge x from the formal charge q.
extended Deviation(extended x, extended q) { return std::fabs(std::fabs(q) - std::fabs(x)) / std::fabs(q); }

}  // namespace

void CalcFormula(Model& m) { m.StructureFormula = Formula(m, Credit::Structure, Side::Cation); }

void CalcChargeFormula(Model& m, Side side) { m.ChargeFormula = Formula(m, Credit::Charge, side); }

void CalcBVSFormula(Model& m)
{
    m.NoBVS = false;
    for (int i = 1; i <= m.AClength; ++i)
        if (!m.AC[i].HasBVS) m.NoBVS = true;
    // Without parameters for every cation the formula keeps its last text;
    // the reports print "n/a" in its place.
    if (!m.NoBVS) m.BVSFormula = Formula(m, Credit::BVS, Side::Cation);
}

void ChargeBalance(Model& m, Side side)
{
    extended negative = 0, positive = 0;
    for (int i = 1; i <= m.AAlength; ++i) {
        const TAtoms& a = m.AA[i];
        negative += static_cast<extended>(a.Multiplicity) * (side == Side::Cation ? a.QA : a.QX);
    }
    for (int i = 1; i <= m.AClength; ++i) {
        const TAtoms& c = m.AC[i];
        positive += static_cast<extended>(c.Multiplicity) * (side == Side::Cation ? c.QX : c.QA);
    }
    m.CDNegCharge = static_cast<double>(negative);
    m.CDPosCharge = static_cast<double>(positive);
    m.CDEV = 100 * (std::fabs(m.CDPosCharge) - std::fabs(m.CDNegCharge)) / std::fabs(m.CDPosCharge);
    m.EV = static_cast<double>(100 * (std::fabs(m.StrPosCharge) - std::fabs(m.StrNegCharge)) /
                               std::fabs(m.StrPosCharge));
}

void CalcMAPD(Model& m, Side side)
{
    const int nc = m.AClength, na = m.AAlength;
    extended sumC = 0, sumA = 0;
    if (side == Side::Cation) {
        // Atoms that computed no charge are left out of the sums but still
        // counted in the means.
        for (int i = 1; i <= nc; ++i)
            if (m.AC[i].QX != 0) sumC += Deviation(m.AC[i].QX, m.AC[i].effcharge);
        for (int i = 1; i <= na; ++i)
            if (m.AA[i].QA != 0) sumA += Deviation(m.AA[i].QA, m.AA[i].effcharge);
        m.DevQXCC = static_cast<double>(100 * sumC / nc);
        m.DevQACC = static_cast<double>(100 * sumA / na);
    } else {
        for (int i = 1; i <= nc; ++i) sumC += Deviation(m.AC[i].QA, m.AC[i].effcharge);
        for (int i = 1; i <= na; ++i) sumA += Deviation(m.AA[i].QX, m.AA[i].effcharge);
        m.DevQXAC = static_cast<double>(100 * sumC / nc);
        m.DevQAAC = static_cast<double>(100 * sumA / na);
    }

    extended bvsC = 0, bvsA = 0, baurC = 0, baurA = 0, brownC = 0, brownA = 0;
    for (int i = 1; i <= nc; ++i) {
        const TAtoms& c = m.AC[i];
        bvsC += std::fabs((std::fabs(c.effcharge) - c.BVS) / std::fabs(c.effcharge));
        baurC += c.PolDistortion;
        brownC += c.deltaR;
    }
    for (int i = 1; i <= na; ++i) {
        const TAtoms& a = m.AA[i];
        bvsA += std::fabs((std::fabs(a.effcharge) - a.BVS) / std::fabs(a.effcharge));
        baurA += a.PolDistortion;
        brownA += a.deltaR;
    }
    m.devBVSC = static_cast<double>(100 * bvsC / nc);
    m.devBVSA = static_cast<double>(100 * bvsA / na);
    m.DevBaurC = static_cast<double>(baurC / nc);
    m.DevBaurA = static_cast<double>(baurA / na);
    m.DevBrownC = static_cast<double>(brownC / nc);
    m.DevBrownA = static_cast<double>(brownA / na);
}

void LigandsMAPD(Model& m, Side side)
{
    Seq<TAtoms>& centres = m.Records(side);
    const int n = side == Side::Cation ? m.AClength : m.AAlength;
    for (int i = 1; i <= n; ++i) {
        TAtoms& c = centres[i];
        // The distinct ligand sites, sorted without regard to letter case;
        // labels that differ only in case count as one.
        std::vector<std::string> labels;
        for (int j = 1; j <= c.Coor; ++j) {
            const std::string label = Star(c.BondingAtoms[j]);
            auto at = std::lower_bound(labels.begin(), labels.end(), label, LessNoCase);
            if (at == labels.end() || LessNoCase(label, *at)) labels.insert(at, label);
        }
        // Each site by its first bond: how far the charge it receives from
        // all centres is from its formal charge.
        extended sum = 0;
        for (const std::string& label : labels) {
            for (int j = 1; j <= c.Coor; ++j) {
                if (Star(c.BondingAtoms[j]) != label) continue;
                const extended qL = c.BondCharge[j];
                sum += std::fabs((qL + c.deltaQrs[j]) / qL);
                break;
            }
        }
        c.MAPDLig = 100 * sum / static_cast<extended>(labels.size());
    }
}

}  // namespace kavrin
