/*
 * Resets the per-record data of both record arrays, AC and AA. InitializeRecords clears the
 * coordination data over the total lengths, which include the symmetry-generated copies.
 * AtomRecordClear empties the site data of records 1 .. AClength and 1 .. AAlength. Both bound
 * their loops through ExistingRecords, so a count above an array's size touches only the records
 * that exist.
 */
#include "model/model.hpp"

#include <algorithm>

namespace kavrin {

namespace {

// Records 1 .. n of one side that exist.
int ExistingRecords(const Seq<TAtoms>& records, int n)
{
    // The subtraction of 1 accounts for the unused index 0: with a size of 4 and n = 10 this gives
    // 3, so records 1 .. 3 are visited. An empty array gives -1, and the loops then run zero
    // times.
    return std::min(n, static_cast<int>(records.size()) - 1);
}

void InitializeSide(Seq<TAtoms>& records, int n)
{
    for (int i = 1; i <= ExistingRecords(records, n); ++i) {
        TAtoms& r = records[i];
        for (int j = 1; j <= r.Coor; ++j) {
            r.BW[j] = 0;
            r.BondingAtoms[j].clear();
            r.BondCharge[j] = 0;
            r.BondMult[j] = 0;
            r.BondIndex[j][1] = 0;
            r.BondIndex[j][2] = 0;
            r.BondCoorX[j] = 0;
            r.BondCoorY[j] = 0;
            r.BondCoorZ[j] = 0;
            r.BondSymOp[j].clear();
            r.BondSymTrans[j].clear();
            r.deltaqicat[j] = 0;
        }
        // Coor is zeroed only after the ligand loop above, because that loop uses it as its bound.
        r.Coor = 0;
        r.AvDist = 0;
        r.WAverageDist = 0;
    }
}

void ClearSites(Seq<TAtoms>& records, int n)
{
    for (int i = 1; i <= ExistingRecords(records, n); ++i) {
        TAtoms& r = records[i];
        r.Atomlabel.clear();
        r.symbol.clear();
        r.AtomSymbol.clear();
        r.SymOp.clear();
        r.SymTrans.clear();
        r.occupancy = r.effcharge = 0;
        r.X = r.Y = r.Z = 0;
        r.AvDist = r.ECoN = r.QA = r.BVS = r.PolDistortion = 0;
        r.Coor = 0;
        r.Multiplicity = 0;
        r.Generated = false;
        // An emptied per-ligand array reads as zero at every index.
        r.BondingAtoms.clear();
        r.BondSymOp.clear();
        r.BondSymTrans.clear();
        r.BondBVS.clear();
        r.BondCharge.clear();
        r.BondIndex.clear();
        r.BondMult.clear();
        r.Dist.clear();
        r.deltaqicat.clear();
        r.deltaBVS.clear();
        r.BW.clear();
        r.BondCoorX.clear();
        r.BondCoorY.clear();
        r.BondCoorZ.clear();
        r.effB.clear();
        r.effRo.clear();
    }
}

}  // namespace

void InitializeRecords(Model& m)
{
    InitializeSide(m.AC, m.TotACLength);
    InitializeSide(m.AA, m.TotAALength);
}

void AtomRecordClear(Model& m)
{
    ClearSites(m.AC, m.AClength);
    ClearSites(m.AA, m.AAlength);
}

}  // namespace kavrin
