// Full calculation of both sides (file reading timed apart): a typical structure from the test
// collection, and a large P 1 supercell built from a real structure
// (grossular garnet 3 x 3 x 3: 1728 cation and 2592 anion sites). Peak memory is
// reported as the counter "peak_rss_MiB".
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "../tests/support/structure_fixture.hpp"
#include "calc/driver.hpp"
#include "geometry/geometry_run.hpp"
#include "input/text_file.hpp"
#include "model/number_text.hpp"
#include "model/text_helpers.hpp"
#include "structure/oxidation_states.hpp"
#include "structure/structure_loading.hpp"

namespace {

using namespace kavrin;

const std::string Shared = KAVRIN_SHARED_DATA;

class Quiet : public Messages {
public:
    void Show(const std::string&) override {}
};

double PeakRssMiB()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_maxrss) / 1024.0;
}

// A P 1 CIF holding n x n x n cells of an expanded structure.
std::string Supercell(const std::string& cif, int n)
{
    Model m;
    Quiet q;
    OpenCifFile(m, cif, q);
    std::ostringstream out;
    out << "data_supercell\n";
    out << "_cell_length_a " << FF("0.0000", m.va * n) << "\n_cell_length_b " << FF("0.0000", m.vb * n)
        << "\n_cell_length_c " << FF("0.0000", m.vc * n) << "\n_cell_angle_alpha " << m.alpha
        << "\n_cell_angle_beta " << m.beta << "\n_cell_angle_gamma " << m.gamma << "\n";
    // With the identity as its only operator every site has multiplicity 1.
    out << "_symmetry_space_group_name_H-M 'P 1'\nloop_\n_symmetry_equiv_pos_as_xyz\n'x,y,z'\n\n";
    out << "loop_\n_atom_site_label\n_atom_site_type_symbol\n_atom_site_fract_x\n_atom_site_fract_y\n"
           "_atom_site_fract_z\n_atom_site_occupancy\n";
    int serial = 0;
    for (int r = 1; r < m.SG1.RowCount(); ++r) {
        const extended q0 = xStrToFloat(m.SG1.Cell(3, r));
        const std::string charge = FF("0", std::fabs(q0)) + (q0 < 0 ? "-" : "+");
        const std::string type = m.SG1.Cell(11, r) + charge;
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j)
                for (int k = 0; k < n; ++k) {
                    out << Star(m.SG1.Cell(1, r)) << "x" << ++serial << ' ' << type << ' '
                        << FF("0.000000", (xStrToFloat(m.SG1.Cell(5, r)) + i) / n) << ' '
                        << FF("0.000000", (xStrToFloat(m.SG1.Cell(6, r)) + j) / n) << ' '
                        << FF("0.000000", (xStrToFloat(m.SG1.Cell(7, r)) + k) / n) << ' ' << m.SG1.Cell(8, r) << '\n';
                }
    }
    return out.str();
}

void RunBothSides(benchmark::State& state, const std::string& cif)
{
    Quiet q;
    // Reading the file is not part of the calculation: it is timed apart.
    for (auto _ : state) {
        for (bool cations : {true, false}) {
            state.PauseTiming();
            auto m = std::make_unique<Model>();
            OpenCifFile(*m, cif, q);
            m->BVSParmFile = Shared + "/bvsparm.cif";
            m->ShowCations = cations;
            state.ResumeTiming();
            if (!Calculate(*m, q)) state.SkipWithError("coordination failed");
            benchmark::DoNotOptimize(m->GII);
            // Freeing the model is not part of the calculation either.
            state.PauseTiming();
            m.reset();
            state.ResumeTiming();
        }
    }
    state.counters["peak_rss_MiB"] = PeakRssMiB();
}

// The geometry run alone (faces, volumes, circumspheres, ideal polyhedra)
// after one calculation of the side.
void RunGeometryOnly(benchmark::State& state, const std::string& cif, bool cations)
{
    Quiet q;
    Model m;
    OpenCifFile(m, cif, q);
    m.BVSParmFile = Shared + "/bvsparm.cif";
    m.ShowCations = cations;
    if (!Calculate(m, q)) state.SkipWithError("coordination failed");
    for (auto _ : state) {
        if (!RunGeometry(m, q)) state.SkipWithError("face limit");
        benchmark::DoNotOptimize(m.AC[1].PolVolume);
    }
    state.counters["peak_rss_MiB"] = PeakRssMiB();
}

void BM_ReadLarge(benchmark::State& state);

void BM_Typical(benchmark::State& state) { RunBothSides(state, Shared + "/cif/beryl.cif"); }

const std::string& LargeFile()
{
    static const std::string file = [] {
        const auto path = std::filesystem::temp_directory_path() / "kavrin-bench-grossular-333-v2.cif";
        std::ofstream(path) << Supercell(Shared + "/cif/grossular.cif", 3);
        return path.string();
    }();
    return file;
}

void BM_LargeSupercell(benchmark::State& state) { RunBothSides(state, LargeFile()); }

// More than 10 000 sites in P 1: grossular 4 x 4 x 4 (4096 cation and 6144
// anion sites), calculation of both sides.
const std::string& TenThousandSitesFile()
{
    static const std::string file = [] {
        const auto path = std::filesystem::temp_directory_path() / "kavrin-bench-grossular-444.cif";
        std::ofstream(path) << Supercell(Shared + "/cif/grossular.cif", 4);
        return path.string();
    }();
    return file;
}
void BM_TenThousandSites(benchmark::State& state) { RunBothSides(state, TenThousandSitesFile()); }
void BM_ReadLarge(benchmark::State& state)
{
    Quiet q;
    for (auto _ : state) {
        Model m;
        OpenCifFile(m, LargeFile(), q);
        benchmark::DoNotOptimize(m.AClength);
    }
}
// Reading and completing every structure of the test collection (the
// time per structure is the figure to watch: reading must stay cheap).
void BM_ReadCollection(benchmark::State& state)
{
    std::vector<std::string> files;
    for (const auto& e : std::filesystem::directory_iterator(Shared + "/cif"))
        if (e.path().extension() == ".cif") files.push_back(e.path().string());
    Quiet q;
    for (auto _ : state)
        for (const std::string& file : files) {
            Model m;
            try {
                OpenCifFile(m, file, q);
            } catch (const CommandError&) {
                state.SkipWithError(("cannot read " + file).c_str());
            }
            benchmark::DoNotOptimize(m.AClength);
        }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(files.size()));
}
void BM_GeometryLargeCations(benchmark::State& state) { RunGeometryOnly(state, LargeFile(), true); }
void BM_GeometryLargeAnions(benchmark::State& state) { RunGeometryOnly(state, LargeFile(), false); }

// The structure of a file as the assignment sees it, with every oxidation
// number removed: the atom-site rows of the asymmetric unit.
StructureDescription WithoutOxidationNumbers(const std::string& cif)
{
    Model m;
    Quiet q;
    OpenCifFile(m, cif, q);
    StructureDescription s;
    s.cell = test::Cell(static_cast<double>(m.va), static_cast<double>(m.vb), static_cast<double>(m.vc),
                        static_cast<double>(m.valpha), static_cast<double>(m.vbeta), static_cast<double>(m.vgamma));
    for (const std::string& op : m.SymOpArray) s.operators.push_back(test::Operator(op));
    for (int r = 1; r < m.SG1.RowCount(); ++r) {
        if (m.SG1.Cell(1, r).starts_with("*")) continue;
        s.sites.push_back(test::Site(m.SG1.Cell(1, r), m.SG1.Cell(11, r),
                                     {static_cast<double>(xStrToFloat(m.SG1.Cell(5, r))),
                                      static_cast<double>(xStrToFloat(m.SG1.Cell(6, r))),
                                      static_cast<double>(xStrToFloat(m.SG1.Cell(7, r)))},
                                     static_cast<double>(xStrToFloat(m.SG1.Cell(8, r)))));
    }
    return s;
}

// Oxidation numbers from bond valences: a 38-site zeolite, and the P 1
// supercell of 4 320 sites that BM_LargeSupercell calculates.
void RunAssignment(benchmark::State& state, const StructureDescription& s)
{
    for (auto _ : state) {
        BondValenceTable table(ReadTextLines(Shared + "/bvsparm.cif"));
        const auto a = AssignOxidationStates(s, table);
        if (a.outcome != OxidationStateOutcome::Assigned) state.SkipWithError("no assignment");
        benchmark::DoNotOptimize(a.oxidationNumbers.data());
    }
}
void BM_AssignZeolite(benchmark::State& state)
{
    static const auto s = WithoutOxidationNumbers(Shared + "/cif/zeo_MFI.cif");
    RunAssignment(state, s);
}
void BM_AssignLarge(benchmark::State& state)
{
    static const auto s = WithoutOxidationNumbers(LargeFile());
    RunAssignment(state, s);
}

// Number texts alone: 1000 values spread evenly on a log scale over the
// range most report figures fall in (0.001 .. 1000), written as the reports
// write them and read back from such texts.
const std::vector<extended>& TypicalValues()
{
    static const std::vector<extended> values = [] {
        std::vector<extended> v;
        for (int i = 0; i < 1000; ++i) v.push_back(0.001L * std::pow(1e6L, i / 999.0L) * (i % 2 ? -1 : 1));
        return v;
    }();
    return values;
}
void BM_FloatToText(benchmark::State& state)
{
    for (auto _ : state)
        for (extended v : TypicalValues()) {
            benchmark::DoNotOptimize(xFloatToStr(v));
            benchmark::DoNotOptimize(FF("0.0000", v));
        }
    state.SetItemsProcessed(state.iterations() * 2 * static_cast<int64_t>(TypicalValues().size()));
}
void BM_TextToFloat(benchmark::State& state)
{
    static const std::vector<std::string> texts = [] {
        std::vector<std::string> t;
        for (extended v : TypicalValues()) t.insert(t.end(), {xFloatToStr(v), FF("0.0000", v)});
        return t;
    }();
    for (auto _ : state)
        for (const std::string& text : texts) benchmark::DoNotOptimize(TryStrToFloat(text));
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(texts.size()));
}

}  // namespace

BENCHMARK(BM_Typical)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadCollection)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadLarge)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_LargeSupercell)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_TenThousandSites)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_GeometryLargeCations)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_GeometryLargeAnions)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_AssignZeolite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AssignLarge)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_FloatToText)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TextToFloat)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
