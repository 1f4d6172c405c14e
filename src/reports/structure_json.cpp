/*
 * Builds the JSON objects of one structure from a calculated Model using nlohmann ordered_json, so
 * members keep the order written here. StructureJson, SettingsJson and SideJson each read the
 * model on their own. Polyhedron, Bond and Geometry nest the figures of each central atom beneath
 * SideJson. Every number passes through JsonNumber, so non-finite values become null, and the
 * helpers map figures the reports show as missing to null as well. JsonLine turns a finished
 * object into one compact line, and RefusedStructureJson gives the object written for a structure
 * that was refused.
 */
#include "reports/structure_json.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "model/number_text.hpp"
#include "model/text_helpers.hpp"

namespace kavrin {

using json = nlohmann::ordered_json;

namespace {

// Converts the model's 1-based int indices to size_t. A negative index reads element 0 rather than
// wrapping to a huge value.
std::size_t Ix(int i) { return static_cast<std::size_t>(i < 0 ? 0 : i); }

json Triple(long double x, long double y, long double z) { return json::array({JsonNumber(x), JsonNumber(y), JsonNumber(z)}); }

// "(Fe-Mg)" -> ["Fe", "Mg"]: the species of a mixed site, in the model's order.
json Elements(const std::string& atomSymbol)
{
    json elements = json::array();
    const std::string text = ElimPara(atomSymbol);
    std::size_t start = 0;
    // The loop runs while start <= size, so the part after the last '-' is taken. For "Fe-Mg": end
    // 2 pushes "Fe", start 3; end 5 pushes "Mg", start 6 ends the loop.
    while (start <= text.size()) {
        // find gives npos when no '-' remains; min clamps that to the end of the text.
        const std::size_t end = std::min(text.find('-', start), text.size());
        // Empty parts, from a leading '-' or from "--", are skipped.
        if (end > start) elements.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return elements;
}

// The reports print a received charge with the opposite sign to the one
// held, and "n/a" when nothing was received.
json ReceivedCharge(long double held) { return held == 0 ? json(nullptr) : JsonNumber(-held); }

// Null when no BVS was calculated for the atom, rather than whatever value BVS holds.
json Bvs(const TAtoms& a) { return a.HasBVS ? JsonNumber(a.BVS) : json(nullptr); }


// "(1,0,-1)" -> [1, 0, -1]; null for a text that is no such triple.
json Translation(const std::string& text)
{
    const std::string inner = ElimPara(text);
    json t = json::array();
    std::size_t start = 0;
    for (int k = 0; k < 3; ++k) {
        // The first two parts end at a comma and the third runs to the end of the text. A missing
        // comma makes the whole translation null.
        const std::size_t end = k < 2 ? inner.find(',', start) : inner.size();
        if (end == std::string::npos) return nullptr;
        const std::string part = inner.substr(start, end - start);
        const auto v = TryStrToFloat(part);
        // Rejects empty and non-integer parts, so "(0.5,0,0)" gives null rather than a truncated
        // 0.
        if (part.empty() || !v || *v != std::floor(*v)) return nullptr;
        t.push_back(static_cast<int>(*v));
        start = end + 1;
    }
    return t;
}

json Bond(const TAtoms& a, int j)
{
    // j runs from 1 to Coor in Polyhedron. Every per-bond array is read at the same index.
    const std::size_t jj = Ix(j);
    return {
        {"ligand", Star(a.BondingAtoms[jj])},
        {"distance", JsonNumber(a.Dist[jj])},
        {"weight", JsonNumber(a.BW[jj])},
        {"bond_valence", a.HasBVS ? JsonNumber(a.deltaBVS[jj]) : json(nullptr)},
        {"charge_share", JsonNumber(a.deltaqicat[jj])},
        {"charge_received", JsonNumber(a.deltaQx[jj])},
        {"symmetry_operator", a.BondSymOp[jj]},
        {"translation", Translation(a.BondSymTrans[jj])},
        {"position", Triple(a.BondCoorX[jj], a.BondCoorY[jj], a.BondCoorZ[jj])},
    };
}

// The figures of the geometry report; polyhedra of one or two ligands have
// no centroid, fitted sphere or ideal volume (the report's dashes).
json Geometry(const TAtoms& a)
{
    // A centroid and a fitted sphere need more than two ligands, so every centroid-based figure is
    // null for CN 1 or 2.
    const bool c = a.Coor > 2;
    auto centroid = [c](long double v) { return c ? JsonNumber(v) : json(nullptr); };
    // Planar shapes, and polyhedra of thirteen or more ligands, have no ideal
    // volume: the model leaves 0 for it and for the distortion measured
    // against it.
    const bool idealVolume = c && a.IdealPolVolume != 0;
    auto ideal = [idealVolume](long double v) { return idealVolume ? JsonNumber(v) : json(nullptr); };
    return {
        {"faces", a.FacesNo},
        {"volume", JsonNumber(a.PolVolume)},
        // The model writes "n/a" where no ideal polyhedron comes close.
        {"ideal_polyhedron", a.IdealPolyhedron.empty() || a.IdealPolyhedron == "n/a" ? json(nullptr) : json(a.IdealPolyhedron)},
        {"ideal_volume", ideal(a.IdealPolVolume)},
        {"volume_distortion", ideal(a.IdealPolDistortion)},
        {"centroid", c ? Triple(a.Xo, a.Yo, a.Zo) : json(nullptr)},
        {"centroid_vector", c ? Triple(a.CenVector[1], a.CenVector[2], a.CenVector[3]) : json(nullptr)},
        {"centroid_distance", centroid(a.CentroidCA)},
        {"centroid_distance_sd", centroid(a.CenBondSD)},
        {"sphere_radius", centroid(a.SRadius)},
        {"sphere_volume", centroid(a.SVolume)},
        {"eccentricity_linear", centroid(a.LECC)},
        {"eccentricity_volume", centroid(a.SECC)},
        {"sphericity_linear", centroid(a.SPHL)},
        {"sphericity_volume", centroid(a.SPHV)},
    };
}

json Polyhedron(const TAtoms& a, bool geometry)
{
    json subpolyhedra = json::array();
    // Subpolyhedra are numbered from 1 to HSPCount; with a count of 0 the array stays empty.
    for (int k = 1; k <= a.HSPCount; ++k) {
        const std::size_t kk = Ix(k);
        subpolyhedra.push_back({{"cn", a.HSPCoor[kk]},
                                {"weighted_mean_distance", JsonNumber(a.HSPWAverageDist[kk])},
                                {"econ", JsonNumber(a.HSPECoN[kk])}});
    }
    json bonds = json::array();
    // One bond object for each ligand, from 1 to Coor.
    for (int j = 1; j <= a.Coor; ++j) bonds.push_back(Bond(a, j));
    json p = {
        {"label", a.Atomlabel},
        {"cn", a.Coor},
        {"econ", JsonNumber(a.ECoN)},
        {"edev", JsonNumber(a.EDEV)},
        {"formal_charge", JsonNumber(a.effcharge)},
        {"charge_received", ReceivedCharge(a.QX)},
        {"bvs", Bvs(a)},
        {"mapdl", JsonNumber(a.MAPDLig)},
        {"mean_distance", JsonNumber(a.AvDist)},
        // The reports give one weighted mean per subpolyhedron.
        {"weighted_mean_distance", a.HSPCount == 1 ? JsonNumber(a.HSPWAverageDist[1]) : json(nullptr)},
        {"distance_sd", JsonNumber(a.BondSD)},
        {"distortion_index_baur", JsonNumber(a.PolDistortion)},
        {"distortion_index_brown", JsonNumber(a.deltaR)},
        {"subpolyhedra", std::move(subpolyhedra)},
        {"bonds", std::move(bonds)},
    };
    // The geometry member is added only when the geometry run's figures are wanted, since they are
    // meaningless otherwise.
    if (geometry) p["geometry"] = Geometry(a);
    return p;
}

// The names of the settings' choices, as the command line spells the
// stop rules; null for a value that is no choice.
json ThresholdName(CoordinationThreshold t)
{
    switch (t) {
    case CoordinationThreshold::GlobalRadius: return "global_radius";
    case CoordinationThreshold::BondTypeSpecific: return "bond_lengths";
    case CoordinationThreshold::PolyhedronSpecific: return "per_polyhedron";
    }
    // Reached only for a value outside the three named choices.
    return nullptr;
}

json IterationStopName(IterationStop rule)
{
    switch (rule) {
    case IterationStop::LargestChargeDifference: return "delta";
    case IterationStop::MapdImprovement: return "mapd";
    case IterationStop::OneCycle: return "one";
    }
    return nullptr;
}

// Removes trailing spaces only, and only from the end; the formula texts pass through here before
// output.
std::string TrimEnd(std::string text)
{
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

}  // namespace

json JsonNumber(long double value)
{
    // The cast comes first, so a long double beyond double's range becomes infinite and is written
    // as null.
    const double v = static_cast<double>(value);
    return std::isfinite(v) ? json(v) : json(nullptr);
}

json StructureJson(const Model& m)
{
    const long double ca = std::cos(m.ralpha), cb = std::cos(m.rbeta), cg = std::cos(m.rgamma);
    // V = abc√(1 − cos²α − cos²β − cos²γ + 2cosαcosβcosγ) from the radian angles. For a cubic cell
    // every cosine is 0 and V = abc. A negative root argument gives NaN, which JsonNumber turns
    // into null.
    const long double volume = m.va * m.vb * m.vc * std::sqrt(1 - ca * ca - cb * cb - cg * cg + 2 * ca * cb * cg);
    json sites = json::array();
    // Cation sites come first and anion sites second, each from index 1 to its side's length.
    for (const Side side : {Side::Cation, Side::Anion}) {
        const int n = side == Side::Cation ? m.AClength : m.AAlength;
        for (int i = 1; i <= n; ++i) {
            const TAtoms& a = m.Records(side)[Ix(i)];
            sites.push_back({{"label", a.Atomlabel},
                             {"elements", Elements(a.AtomSymbol)},
                             {"oxidation_number", JsonNumber(SiteOxidationNumber(a))},
                             {"occupancy", JsonNumber(a.occupancy)},
                             {"multiplicity", a.Multiplicity},
                             {"position", Triple(a.X, a.Y, a.Z)}});
        }
    }
    return {
        {"formula", TrimEnd(m.StructureFormula)},
        {"space_group", m.spacegroup},
        {"cell",
         {{"a", JsonNumber(m.va)},
          {"b", JsonNumber(m.vb)},
          {"c", JsonNumber(m.vc)},
          {"alpha", JsonNumber(m.valpha)},
          {"beta", JsonNumber(m.vbeta)},
          {"gamma", JsonNumber(m.vgamma)},
          {"volume", JsonNumber(volume)}}},
        // As the header prints it: the positive charge and the error as
        // magnitudes, the negative charge with its sign.
        {"charge_balance",
         {{"positive", JsonNumber(std::fabs(m.StrPosCharge))},
          {"negative", JsonNumber(m.StrNegCharge)},
          {"relative_error_percent", JsonNumber(std::fabs(m.EV))}}},
        {"sites", std::move(sites)},
    };
}

json SettingsJson(const Model& m, bool geometry)
{
    json s = {
        {"coordination_thresholds", ThresholdName(m.settings.coordinationThreshold)},
        {"max_coordination_radius", JsonNumber(m.settings.maxCoordinationRadius)},
        {"hydrogen_coordination_radius", JsonNumber(m.settings.hydrogenCoordinationRadius)},
        {"nearest_limit", m.settings.limitToNearestCentralAtom},
        {"exclude_zero_weight", m.settings.excludeZeroWeightBonds},
        {"iteration_method", m.settings.chardiMethod ? "chardi2015" : "kavrin"},
        {"end_iteration", IterationStopName(m.settings.iterationStop)},
        {"max_delta_difference", JsonNumber(m.settings.maxDeltaDifference)},
        {"mapd_improvement_percent", JsonNumber(m.settings.mapdImprovement)},
        {"non_iterated", m.settings.nonIteratedEcon},
        {"bond_valence_parameter_file", m.BVSParmFile.empty() ? json(nullptr) : json(m.BVSParmFile)},
        {"strict_bv_parameters", m.settings.strictBondValenceParameters},
    };
    if (m.settings.coordinationThreshold == CoordinationThreshold::BondTypeSpecific) {
        // The table the polyhedra were built with, as the header lists it.
        json pairs = json::array();
        // Scans at least MaxBondTypes rows. Rows whose cation entry is empty are unused and are
        // skipped.
        const int rows = std::max(MaxBondTypes, m.BondTypesNr);
        for (int k = 1; k <= rows; ++k) {
            const auto& row = m.MaxBondLengths[Ix(k)];
            if (row[1].empty()) continue;
            // An unreadable length text gives a null max_length but keeps the pair.
            const auto length = TryStrToFloat(row[3]);
            pairs.push_back({{"cation", ElimPara(row[1])},
                             {"anion", ElimPara(row[2])},
                             {"max_length", length ? JsonNumber(*length) : json(nullptr)}});
        }
        s["bond_length_thresholds"] = std::move(pairs);
    }
    if (geometry) {
        // These two settings are present only with geometry, matching the geometry member of the
        // polyhedra.
        s["min_dihedral_angle"] = JsonNumber(m.settings.minDihedralAngle);
        s["max_split_distance"] = JsonNumber(m.settings.maxSplitDistance);
    }
    return s;
}

json SideJson(const Model& m, Side side, bool geometry)
{
    const bool cc = side == Side::Cation;
    const Side other = Other(side);
    // The central atoms and the ligand atoms swap arrays with the side.
    const int centres = cc ? m.AClength : m.AAlength;
    const int others = cc ? m.AAlength : m.AClength;
    json polyhedra = json::array();
    for (int i = 1; i <= centres; ++i) polyhedra.push_back(Polyhedron(m.Records(side)[Ix(i)], geometry));
    // The other array's atoms: what they received as this side's ligands.
    json ligands = json::array();
    for (int i = 1; i <= others; ++i) {
        const TAtoms& a = m.Records(other)[Ix(i)];
        // Ligand atoms report QA, the charge they received as ligands, whereas central atoms
        // report QX.
        ligands.push_back({{"label", a.Atomlabel},
                           {"formal_charge", JsonNumber(a.effcharge)},
                           {"charge_received", ReceivedCharge(a.QA)},
                           {"bvs", Bvs(a)}});
    }
    // Every BVS-based figure becomes null when the model has no BVS at all, whatever value it
    // holds.
    auto bvsFigure = [&m](double v) { return m.NoBVS ? json(nullptr) : JsonNumber(v); };
    // The MAPD fields swap with the side: the cation side uses DevQXCC and DevQACC, the anion side
    // DevQAAC and DevQXAC, and the BVS deviations swap between central and ligand likewise.
    return {
        {"iterations", m.iterations},
        {"polyhedra", std::move(polyhedra)},
        {"ligands", std::move(ligands)},
        {"mapd_percent",
         {{"central_charges", JsonNumber(cc ? m.DevQXCC : m.DevQAAC)},
          {"ligand_charges", JsonNumber(cc ? m.DevQACC : m.DevQXAC)},
          {"central_bvs", bvsFigure(cc ? m.devBVSC : m.devBVSA)},
          {"ligand_bvs", bvsFigure(cc ? m.devBVSA : m.devBVSC)}}},
        {"gii", bvsFigure(m.GII)},
        {"cd_formula", TrimEnd(m.ChargeFormula)},
        {"bvs_formula", m.NoBVS ? json(nullptr) : json(TrimEnd(m.BVSFormula))},
    };
}

json RefusedStructureJson(const std::string& source, const std::string& block, const std::string& message)
{
    // format and source come first; block follows only when given, and error comes last, in that
    // order because the object is ordered.
    json r = {{"format", JsonFormat}, {"source", source}};
    if (!block.empty()) r["block"] = block;
    r["error"] = message;
    return r;
}

// dump(-1) writes no newlines or indentation, and ensure_ascii false keeps non-ASCII text as
// UTF-8. The replace handler writes U+FFFD for invalid bytes instead of throwing.
std::string JsonLine(const json& object) { return object.dump(-1, ' ', false, json::error_handler_t::replace); }

}  // namespace kavrin
