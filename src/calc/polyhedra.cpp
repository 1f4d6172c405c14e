#include "calc/polyhedra.hpp"

#include <algorithm>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "model/number_text.hpp"
#include "model/text_helpers.hpp"

namespace kavrin {

namespace {

// The per-bond fields that travel with their bond when a list is reordered
// or compacted, taken from one position of a record.
struct BondFields {
    extended BondCharge = 0;
    extended BondCoorX = 0, BondCoorY = 0, BondCoorZ = 0;
    extended BondCoorCX = 0, BondCoorCY = 0, BondCoorCZ = 0;
    int BondIndex1 = 0;
    int BondMult = 0;
    std::string BondingAtoms, BondSymOp, BondSymTrans, BondBVS;
};

// The numbers of one bond; its texts are copied or moved by the callers.
BondFields BondNumbers(const TAtoms& r, int j)
{
    BondFields f;
    f.BondCharge = r.BondCharge[j];
    f.BondCoorX = r.BondCoorX[j];
    f.BondCoorY = r.BondCoorY[j];
    f.BondCoorZ = r.BondCoorZ[j];
    f.BondCoorCX = r.BondCoorCX[j];
    f.BondCoorCY = r.BondCoorCY[j];
    f.BondCoorCZ = r.BondCoorCZ[j];
    f.BondIndex1 = r.BondIndex[j][1];
    f.BondMult = r.BondMult[j];
    return f;
}

BondFields TakeBond(const TAtoms& r, int j)
{
    BondFields f = BondNumbers(r, j);
    f.BondingAtoms = r.BondingAtoms[j];
    f.BondSymOp = r.BondSymOp[j];
    f.BondSymTrans = r.BondSymTrans[j];
    f.BondBVS = r.BondBVS[j];
    return f;
}

// TakeBond, the texts moved out of the record.
BondFields MoveBond(TAtoms& r, int j)
{
    BondFields f = BondNumbers(r, j);
    auto take = [j](Seq<std::string>& texts, std::string& into) {
        if (static_cast<std::size_t>(j) < texts.size()) into = std::move(texts[static_cast<std::size_t>(j)]);
    };
    take(r.BondingAtoms, f.BondingAtoms);
    take(r.BondSymOp, f.BondSymOp);
    take(r.BondSymTrans, f.BondSymTrans);
    take(r.BondBVS, f.BondBVS);
    return f;
}

// Only the record part of BondIndex moves; the bond part is refilled by
// FixBondIndexes.
void PutBond(TAtoms& r, int j, BondFields f)
{
    r.BondCharge[j] = f.BondCharge;
    r.BondCoorX[j] = f.BondCoorX;
    r.BondCoorY[j] = f.BondCoorY;
    r.BondCoorZ[j] = f.BondCoorZ;
    r.BondCoorCX[j] = f.BondCoorCX;
    r.BondCoorCY[j] = f.BondCoorCY;
    r.BondCoorCZ[j] = f.BondCoorCZ;
    r.BondIndex[j][1] = f.BondIndex1;
    r.BondMult[j] = f.BondMult;
    r.BondingAtoms[j] = std::move(f.BondingAtoms);
    r.BondSymOp[j] = std::move(f.BondSymOp);
    r.BondSymTrans[j] = std::move(f.BondSymTrans);
    r.BondBVS[j] = std::move(f.BondBVS);
}

// The label without the star of a generated copy, as Star gives it.
std::string_view Unstarred(const std::string& label)
{
    std::string_view v(label);
    if (!v.empty() && v[0] == '*') v.remove_prefix(1);
    return v;
}

int Existing(const Seq<TAtoms>& records, int n)
{
    return std::min(n, static_cast<int>(records.size()) - 1);
}

void GroupRecord(TAtoms& r)
{
    // Species in order of first appearance; the substring test keeps each once.
    std::string species;
    for (int j = 1; j <= r.Coor; ++j)
        if (species.find(r.BondSymbol[j]) == std::string::npos) species += " " + r.BondSymbol[j];
    r.HSPCount = CountBlanks(species);
    species = OrderSymbols(species, ' ');
    if (!species.empty() && species[0] == ' ') species.erase(0, 1);

    // Each species block holds "symbol distance position" texts sorted as
    // text: ascending length, equal lengths by the text of the position.
    // Within a block the symbol is the same, so the order is that of the
    // "distance position" part alone.
    struct Entry {
        std::string key;   // "distance position"
        extended length;   // the distance read back from its text
        int bond;
        std::size_t block;
    };
    std::vector<Entry> sorted;
    sorted.reserve(static_cast<std::size_t>(std::max(r.Coor, 0)));
    int first = 1;
    int n = 0;
    // The species by column; a count past the last column (symbols equal
    // but for letter case were merged) repeats the last one.
    const TextFields columns(' ', species);
    std::vector<std::string> blockSymbols;
    for (int k = 1; k <= r.HSPCount; ++k) {
        blockSymbols.push_back(columns.At(k - 1));
        const std::string& symb = blockSymbols.back();
        r.HSPsymb[k] = symb;
        const std::size_t blockStart = sorted.size();
        for (int j = 1; j <= r.Coor; ++j) {
            if (r.BondSymbol[j] != symb) continue;
            r.newindex[++n] = j;
            std::string key = xFloatToStr(r.Dist[j]);
            const extended length = xStrToFloat(key);
            key += ' ';
            key += std::to_string(j);
            sorted.push_back({std::move(key), length, j, blockSymbols.size() - 1});
        }
        r.HSPCoor[k] = static_cast<int>(sorted.size() - blockStart);
        r.HSPFirstIndex[k] = first;
        first += r.HSPCoor[k];
        std::sort(sorted.begin() + static_cast<std::ptrdiff_t>(blockStart), sorted.end(),
                  [](const Entry& p, const Entry& q) { return LessNoCase(p.key, q.key); });
    }

    // When every bond gets one new place, the texts move instead of being copied.
    const bool allPlaced = static_cast<int>(sorted.size()) == r.Coor &&
                           columns.size() >= static_cast<std::size_t>(std::max(r.HSPCount, 0));
    std::vector<BondFields> before(static_cast<std::size_t>(r.Coor) + 1);
    for (int j = 1; j <= r.Coor; ++j) before[static_cast<std::size_t>(j)] = allPlaced ? MoveBond(r, j) : TakeBond(r, j);
    for (std::size_t e = 0; e < sorted.size(); ++e) {
        const int j = static_cast<int>(e) + 1;
        const Entry& entry = sorted[e];
        r.Dist[j] = entry.length;
        r.BondSymbol[j] = blockSymbols[entry.block];
        BondFields& fields = before[static_cast<std::size_t>(entry.bond)];
        PutBond(r, j, allPlaced ? std::move(fields) : fields);
    }
    for (int j = 1; j <= MaxLigands; ++j) r.oldindex[j] = j;
}

// Records of one side by label, in ascending record order.
std::unordered_map<std::string, std::vector<int>> IndexByLabel(const Seq<TAtoms>& records, int n)
{
    std::unordered_map<std::string, std::vector<int>> byLabel;
    for (int k = 1; k <= Existing(records, n); ++k) byLabel[records[k].Atomlabel].push_back(k);
    return byLabel;
}

void LinkSide(Seq<TAtoms>& centres, int nCentres, const Seq<TAtoms>& ligands,
              const std::unordered_map<std::string, std::vector<int>>& byLabel)
{
    for (int i = 1; i <= Existing(centres, nCentres); ++i) {
        TAtoms& c = centres[i];
        const std::string self = Star(c.Atomlabel);
        for (int j = 1; j <= c.Coor; ++j) {
            auto found = byLabel.find(Star(c.BondingAtoms[j]));
            if (found == byLabel.end()) continue;
            // The last match wins: the last bond back of the last record
            // that has one, so the search runs backwards and stops there.
            const std::vector<int>& candidates = found->second;
            bool linked = false;
            for (auto k = candidates.rbegin(); k != candidates.rend() && !linked; ++k) {
                const TAtoms& l = ligands[*k];
                for (int mm = l.Coor; mm >= 1; --mm) {
                    if (Equal(l.Dist[mm], c.Dist[j]) && Unstarred(l.BondingAtoms[mm]) == self) {
                        c.BondIndex[j][1] = *k;
                        c.BondIndex[j][2] = mm;
                        linked = true;
                        break;
                    }
                }
            }
        }
    }
}

void DropZeroWeights(TAtoms& r)
{
    std::vector<int> kept;
    const int count = r.HSPCount;
    std::vector<int> firstBefore(static_cast<std::size_t>(count) + 1), coorBefore(static_cast<std::size_t>(count) + 1);
    for (int k = 1; k <= count; ++k) {
        firstBefore[static_cast<std::size_t>(k)] = r.HSPFirstIndex[k];
        coorBefore[static_cast<std::size_t>(k)] = r.HSPCoor[k];
    }
    for (int k = 1; k <= count; ++k) {
        const int from = firstBefore[static_cast<std::size_t>(k)];
        const int to = from + coorBefore[static_cast<std::size_t>(k)] - 1;
        for (int j = from; j <= to; ++j) {
            if (r.BW[j] > 0.001L)
                kept.push_back(j);
            else
                --r.HSPCoor[k];
        }
    }
    int coor = 0;
    for (int k = 1; k <= count; ++k) coor += r.HSPCoor[k];
    r.Coor = coor;
    if (count >= 1) r.HSPFirstIndex[1] = 1;
    for (int k = 2; k <= count; ++k) r.HSPFirstIndex[k] = r.HSPFirstIndex[k - 1] + r.HSPCoor[k - 1];

    struct Kept {
        BondFields f;
        extended BW, Dist;
        std::string BondSymbol;
    };
    std::vector<Kept> moved;
    moved.reserve(kept.size());
    for (int j : kept) moved.push_back({TakeBond(r, j), r.BW[j], r.Dist[j], r.BondSymbol[j]});
    for (std::size_t e = 0; e < moved.size(); ++e) {
        const int j = static_cast<int>(e) + 1;
        r.BW[j] = moved[e].BW;
        r.Dist[j] = moved[e].Dist;
        r.BondSymbol[j] = std::move(moved[e].BondSymbol);
        PutBond(r, j, std::move(moved[e].f));
    }
}

}  // namespace

void FixPolyhedra(Model& m)
{
    for (int i = 1; i <= Existing(m.AC, m.TotACLength); ++i) GroupRecord(m.AC[i]);
    for (int i = 1; i <= Existing(m.AA, m.TotAALength); ++i) GroupRecord(m.AA[i]);
    FixBondIndexes(m);
}

void ReserveBondFigures(Model& m)
{
    auto side = [](Seq<TAtoms>& records, int n) {
        for (int i = 1; i <= Existing(records, n); ++i) {
            TAtoms& r = records[i];
            const std::size_t room = static_cast<std::size_t>(std::clamp(r.Coor, 0, MaxLigands)) + 1;
            for (Seq<extended>* figures : {&r.BW, &r.BondCenDist, &r.deltaqicat, &r.deltaQrs, &r.deltaQx, &r.deltaQj,
                                           &r.deltaQa, &r.Diff, &r.effRo, &r.effB, &r.ExpDist, &r.deltaBVS})
                figures->reserve(room);
        }
    };
    side(m.AC, m.AClength);
    side(m.AA, m.AAlength);
}

void FixBondIndexes(Model& m)
{
    LinkSide(m.AC, m.TotACLength, m.AA, IndexByLabel(m.AA, m.TotAALength));
    LinkSide(m.AA, m.TotAALength, m.AC, IndexByLabel(m.AC, m.TotACLength));
}

void FixZeroWPolyhedra(Model& m)
{
    for (int i = 1; i <= Existing(m.AC, m.AClength); ++i) DropZeroWeights(m.AC[i]);
    for (int i = 1; i <= Existing(m.AA, m.AAlength); ++i) DropZeroWeights(m.AA[i]);
    FixBondIndexes(m);
}

void Ortho(Model& m)
{
    auto side = [&m](Seq<TAtoms>& records, int n) {
        for (int i = 1; i <= n; ++i) {
            TAtoms& r = records[i];
            const std::size_t room = static_cast<std::size_t>(std::max(r.Coor, 0)) + 1;
            r.BondCoorCX.reserve(room);
            r.BondCoorCY.reserve(room);
            r.BondCoorCZ.reserve(room);
            for (int j = 1; j <= r.Coor; ++j) {
                const extended x = r.BondCoorX[j], y = r.BondCoorY[j], z = r.BondCoorZ[j];
                r.BondCoorCX[j] = m.TM[1][1] * x + m.TM[1][2] * y + m.TM[1][3] * z;
                r.BondCoorCY[j] = m.TM[2][1] * x + m.TM[2][2] * y + m.TM[2][3] * z;
                r.BondCoorCZ[j] = m.TM[3][1] * x + m.TM[3][2] * y + m.TM[3][3] * z;
            }
        }
    };
    side(m.AC, m.AClength);
    side(m.AA, m.AAlength);
}

}  // namespace kavrin
