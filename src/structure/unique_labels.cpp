/*
 * Renames sites whose label is also carried by a site at another position, so that each label
 * names one position. Sites are walked in file order, and the indices already seen under each
 * label are kept. A site is renamed when any earlier site with its label stands elsewhere.
 */
#include "structure/unique_labels.hpp"

#include <cmath>
#include <map>
#include <string>

namespace kavrin {

namespace {

// Two sites stand on one position: coordinates within 1e-5, cell edges
// taken into account.
bool SamePlace(const Vec3& p, const Vec3& q)
{
    for (std::size_t k = 0; k < 3; ++k) {
        // Example: for 0.999995 and 0.000001, d = 0.999994 minus floor(1.499994) = 1 gives
        // -0.000006, so the two lie on one place across the cell edge.
        double d = std::fabs(p[k] - q[k]);
        d -= std::floor(d + 0.5);
        if (std::fabs(d) >= 0.00001) return false;
    }
    return true;
}

}  // namespace

void MakeLabelsUnique(std::vector<SiteDescription>& sites, Messages& msg)
{
    std::map<std::string, std::vector<std::size_t>> byLabel;
    std::map<std::string, int> used;
    for (const SiteDescription& s : sites) used[s.label] = 1;
    for (std::size_t i = 0; i < sites.size(); ++i) {
        SiteDescription& s = sites[i];
        auto& earlier = byLabel[s.label];
        bool differs = false;
        for (std::size_t j : earlier)
            if (!SamePlace(sites[j].fract, s.fract)) differs = true;
        earlier.push_back(i);
        if (!differs) continue;
        int n = 2;
        std::string renamed;
        // The suffix counts up past every name already in use, original or given earlier: with
        // "O1_2" in the file, a moved O1 becomes "O1_3".
        do renamed = s.label + "_" + std::to_string(n++);
        while (used.count(renamed));
        used[renamed] = 1;
        msg.Show("The label " + s.label + " names more than one position; the site at " + s.coordinateTexts[0] + " " +
                 s.coordinateTexts[1] + " " + s.coordinateTexts[2] + " is renamed " + renamed + ".");
        s.label = renamed;
    }
}

}  // namespace kavrin
