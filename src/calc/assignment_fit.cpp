/*
 * Checks the bond valence sums of sites whose oxidation numbers were assigned against those
 * numbers and shows one warning naming the badly fitting ones. IsAssigned matches record labels,
 * including merged ones, to the assigned labels; WarnOnPoorAssignmentFit gathers those records
 * into SiteFit entries, picks the poor ones, and remembers the shown text in the model to avoid
 * repeats.
 */
#include "calc/assignment_fit.hpp"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "model/number_text.hpp"

namespace kavrin {

namespace {

// A record belongs to an assigned site when its label is that site's, or
// one of the labels of a merged site ("Fe1-Mg1").
bool IsAssigned(const std::vector<std::string>& assigned, const std::string& label)
{
    for (const std::string& a : assigned) {
        if (label == a) return true;
        // Each "-"-separated piece is compared whole: for "Fe1-Mg1" against "Mg1", the piece "Fe1"
        // fails, start moves to 4, and "Mg1" matches. After the last piece, end is the label size
        // and start passes it, ending the loop.
        for (std::size_t start = 0; start <= label.size();) {
            const std::size_t end = std::min(label.find('-', start), label.size());
            if (label.compare(start, end - start, a) == 0 && end - start == a.size()) return true;
            start = end + 1;
        }
    }
    return false;
}

struct SiteFit {
    std::string label;
    extended number = 0;  // signed
    extended sum = 0;
    extended deviation = 0;
};

}  // namespace

void WarnOnPoorAssignmentFit(Model& m, Messages& msg)
{
    if (m.AssignedSiteLabels.empty() || m.NoBVS) return;
    std::vector<SiteFit> sites;
    auto collect = [&](const Seq<TAtoms>& records, int count) {
        for (int i = 1; i <= count; ++i) {
            const TAtoms& r = records[static_cast<std::size_t>(i)];
            if (!r.HasBVS || !IsAssigned(m.AssignedSiteLabels, r.Atomlabel)) continue;
            const extended number = std::fabs(r.effcharge);
            sites.push_back({r.Atomlabel, SiteOxidationNumber(r), r.BVS, std::fabs(r.BVS - number)});
        }
    };
    collect(m.AC, m.AClength);
    collect(m.AA, m.AAlength);
    if (sites.empty()) return;

    std::vector<SiteFit> poor;
    for (const SiteFit& s : sites)
        if (s.deviation > PoorFitValenceUnits && s.deviation > PoorFitShare * std::fabs(s.number)) poor.push_back(s);
    const bool unstable = m.GII > PoorFitGII;
    if (poor.empty() && !unstable) return;
    if (poor.empty()) {
        // The structure as a whole: its worst assigned sites.
        poor = sites;
        std::stable_sort(poor.begin(), poor.end(),
                         [](const SiteFit& x, const SiteFit& y) { return x.deviation > y.deviation; });
        poor.resize(std::min<std::size_t>(poor.size(), 3));
    }
    std::string text = "The oxidation numbers assigned from bond valences fit badly (GII " + FF("0.000", m.GII) +
                       " v.u.): ";
    for (std::size_t i = 0; i < poor.size(); ++i)
        text += (i ? ", " : "") + poor[i].label + " " + xFloatToStr(FixedValue("0.00", poor[i].number)) +
                " has a bond valence sum of " + FF("0.00", poor[i].sum);
    text += ".";
    // Recalculating the same structure gives the same text, so the warning is shown only once.
    if (text == m.ShownAssignmentFit) return;
    m.ShownAssignmentFit = text;
    msg.Show(text);
}

}  // namespace kavrin
