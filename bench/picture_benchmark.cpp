// Painting the structure view while the user turns it: the largest
// structure of the test collection (most sites in the cell), every
// polyhedron of the cation side, projected, depth-sorted and painted into an
// 800 × 800 image on one thread, as the view does for every frame of a drag
// (argument 1) and once the mouse is let go (argument 0).
// The "fps" counter is frames per second.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "calc/driver.hpp"
#include "reports/polyhedron_picture.hpp"
#include "structure/structure_loading.hpp"
#include "ui/picture_view.hpp"

namespace {

using namespace kavrin;

class Quiet : public Messages {
public:
    void Show(const std::string&) override {}
};

struct Largest {
    std::unique_ptr<Model> model;
    std::string name;
};

// The structure with the most sites in its cell, calculated with the
// default settings; nothing when the collection is not there.
const Largest& LargestStructure()
{
    static const Largest largest = [] {
        namespace fs = std::filesystem;
        Largest best;
        const fs::path dir = fs::path(KAVRIN_SHARED_DATA) / "cif";
        if (!fs::is_directory(dir)) return best;
        int most = 0;
        for (const auto& e : fs::directory_iterator(dir)) {
            if (e.path().extension() != ".cif") continue;
            auto m = std::make_unique<Model>();
            Quiet q;
            try {
                OpenCifFile(*m, e.path().string(), q);
            } catch (const CommandError&) {
                continue;
            }
            if (m->SG1.RowCount() > most) {
                most = m->SG1.RowCount();
                best.model = std::move(m);
                best.name = e.path().filename().string();
            }
        }
        Quiet q;
        if (best.model) {
            best.model->BVSParmFile = (fs::path(KAVRIN_SHARED_DATA) / "bvsparm.cif").string();
            try {
                if (!Calculate(*best.model, q)) best.model.reset();
            } catch (const CommandError&) {
                best.model.reset();
            }
        }
        return best;
    }();
    return largest;
}

void BM_PaintStructureView(benchmark::State& state)
{
    const auto quality = state.range(0) ? ui::PaintQuality::Dragging : ui::PaintQuality::Full;
    const Largest& s = LargestStructure();
    if (!s.model) {
        state.SkipWithError("no ../shared/data/cif collection");
        return;
    }
    const Scene scene = StructureScene(*s.model, Side::Cation, {});
    Orientation o = DefaultOrientation(scene);
    QImage image(800, 800, QImage::Format_ARGB32_Premultiplied);
    std::size_t items = 0;
    for (auto _ : state) {
        o = Rotated(o, 3, 1);  // one frame of a drag
        image.fill(Qt::white);
        QPainter painter(&image);
        const std::vector<PictureItem> projected = ProjectScene(scene, o, 800, 800, false);
        ui::PaintPicture(painter, projected, quality);
        items = projected.size();
        benchmark::DoNotOptimize(image.constBits());
    }
    state.SetLabel(s.name + (state.range(0) ? ", while dragging" : ", at rest"));
    state.counters["items"] = static_cast<double>(items);
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PaintStructureView)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

// Rebuilding the scene (a check box, a new calculation): not per frame.
void BM_BuildStructureScene(benchmark::State& state)
{
    const Largest& s = LargestStructure();
    if (!s.model) {
        state.SkipWithError("no ../shared/data/cif collection");
        return;
    }
    for (auto _ : state) benchmark::DoNotOptimize(StructureScene(*s.model, Side::Cation, {}));
    state.SetLabel(s.name);
}
BENCHMARK(BM_BuildStructureScene)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    // Painting into images needs no display.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
