#include "calc/coordination_editor.hpp"

#include <algorithm>

#include "model/number_text.hpp"
#include "model/text_helpers.hpp"
#include "neighbours/second_sphere.hpp"

namespace kavrin {

namespace {

bool IsLigandRow(const std::string& row) { return GetCol(' ', row, 0) != "#"; }

// Rows end with their "Y" or "N" field.
void SetInside(std::string& row, bool inside)
{
    if (!row.empty()) row.back() = inside ? 'Y' : 'N';
}

bool Inside(const std::string& row) { return !row.empty() && row.back() == 'Y'; }

// The rows of one central atom, header first.
std::vector<std::string> AtomEntry(const TAtoms& centre)
{
    // The ligands by distance: texts of the distance at full precision and
    // the label, compared without regard to letter case. Below 10 Å such a
    // text sorts as its distance does (a shorter number text is followed by
    // the blank, which sorts before every digit). Every ligand keeps its own
    // text, so ligands at one distance with one label each get a row, in
    // the order of the bond list.
    struct Ligand {
        std::string key, label;
        extended d;
    };
    std::vector<Ligand> ligands;
    for (int j = 1; j <= centre.Coor; ++j) {
        const std::string label = Star(centre.BondingAtoms[j]);
        ligands.push_back({xFloatToStr(centre.Dist[j]) + " " + label, label, centre.Dist[j]});
    }
    std::stable_sort(ligands.begin(), ligands.end(),
                     [](const Ligand& x, const Ligand& y) { return LessNoCase(x.key, y.key); });

    std::vector<std::string> entry(1);
    // Split partners (2 Å or closer) are never listed.
    std::vector<bool> listed(static_cast<std::size_t>(std::max(centre.SecSphereCoor, 0)) + 1, false);
    int number = 0;
    for (const Ligand& l : ligands) {
        for (int k = 1; k <= centre.SecSphereCoor; ++k) {
            const extended d = centre.SecSphereDist[k];
            if (listed[static_cast<std::size_t>(k)] || !(d < l.d && d > 2.0L && d < 99)) continue;
            listed[static_cast<std::size_t>(k)] = true;
            entry.push_back("# " + Star(centre.SecSphereAtoms[k]) + "  " + FF("0.0000", d) + " " + xFloatToStr(d) +
                            " Y");
        }
        entry.push_back(std::to_string(++number) + " " + l.label + " " + FF("0.0000", l.d) + " " + xFloatToStr(l.d) +
                        " Y");
    }
    entry[0] = centre.Atomlabel + " " + std::to_string(entry.size() - 1) + " " + std::to_string(centre.Coor);
    return entry;
}

std::vector<std::vector<std::string>> SideEntries(const Seq<TAtoms>& records, int n)
{
    std::vector<std::vector<std::string>> side(static_cast<std::size_t>(std::max(n, 0)) + 1);
    for (int i = 1; i <= n; ++i) side[static_cast<std::size_t>(i)] = AtomEntry(records[i]);
    return side;
}

void ApplySide(Seq<TAtoms>& records, int n, const std::vector<std::vector<std::string>>& side)
{
    const int atoms = std::min(n, static_cast<int>(side.size()) - 1);
    for (int i = 1; i <= atoms; ++i) {
        const std::vector<std::string>& entry = side[static_cast<std::size_t>(i)];
        if (entry.empty()) continue;
        const std::string cn = GetCol(' ', entry[0], 2);
        for (std::size_t r = 1; r < entry.size(); ++r) {
            if (GetCol(' ', entry[r], 0) != cn) continue;
            if (auto v = TryStrToFloat(GetCol(' ', entry[r], 3))) records[i].Nearest = *v;
            break;
        }
    }
}

// The entry of the atom labelled label, cations first.
template <class Data>
auto FindEntry(Data& d, const std::string& label) -> decltype(&d.MCCats[0])
{
    for (auto* side : {&d.MCCats, &d.MCAns})
        for (std::size_t i = 1; i < side->size(); ++i)
            if (!(*side)[i].empty() && GetCol(' ', (*side)[i][0], 0) == label) return &(*side)[i];
    return nullptr;
}

}  // namespace

void LoadData(Model& m, Messages& msg, CoordinationEditorData& d)
{
    SecondSphere(m, Side::Cation, msg);
    d.MCCats = SideEntries(m.AC, m.AClength);
    SecondSphere(m, Side::Anion, msg);
    d.MCAns = SideEntries(m.AA, m.AAlength);
}

int SetBoundary(std::vector<std::string>& entry, int R)
{
    const int rows = static_cast<int>(entry.size()) - 1;
    std::string cn = entry.empty() ? std::string() : GetCol(' ', entry[0], 2);
    // The boundary falls on the nearest ligand row at or above R. A
    // central-atom row with no ligand above it holds none: such a click
    // changes nothing.
    int boundary = R >= 1 && R <= rows ? R : 0;
    while (boundary >= 1 && !IsLigandRow(entry[static_cast<std::size_t>(boundary)])) --boundary;
    if (boundary >= 1) {
        const auto r = static_cast<std::size_t>(R);
        if (!Inside(entry[r])) {
            for (std::size_t k = 1; k <= r; ++k) SetInside(entry[k], true);
        } else {
            for (std::size_t k = r + 1; k < entry.size(); ++k) SetInside(entry[k], false);
        }
        // The central-atom rows from R up to the boundary go outside.
        for (std::size_t k = r; k > static_cast<std::size_t>(boundary); --k) SetInside(entry[k], false);
        cn = GetCol(' ', entry[static_cast<std::size_t>(boundary)], 0);
        entry[0] = GetCol(' ', entry[0], 0) + " " + GetCol(' ', entry[0], 1) + " " + cn;
    }
    const auto v = TryStrToFloat(cn);
    return v ? static_cast<int>(*v) : 0;
}

void ApplyCoordinationEditor(Model& m, const CoordinationEditorData& d)
{
    ApplySide(m.AC, m.AClength, d.MCCats);
    ApplySide(m.AA, m.AAlength, d.MCAns);
    m.settings.coordinationThreshold = CoordinationThreshold::PolyhedronSpecific;
}

int LigandCount(const CoordinationEditorData& d, const std::string& label)
{
    const std::vector<std::string>* entry = FindEntry(d, label);
    if (!entry) return -1;
    return static_cast<int>(std::count_if(entry->begin() + 1, entry->end(), IsLigandRow));
}

bool SetCoordinationNumber(CoordinationEditorData& d, const std::string& label, int n)
{
    std::vector<std::string>* entry = FindEntry(d, label);
    if (!entry || n < 1) return false;
    const std::string number = std::to_string(n);
    for (std::size_t r = 1; r < entry->size(); ++r)
        if (GetCol(' ', (*entry)[r], 0) == number) {
            SetBoundary(*entry, static_cast<int>(r));
            return true;
        }
    return false;
}

}  // namespace kavrin
