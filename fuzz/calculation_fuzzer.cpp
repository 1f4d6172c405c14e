// libFuzzer target: arbitrary bytes as a CIF file, then everything a user
// can ask of a structure that opens: the calculation of both sides with
// every charge-distribution report and CSV, and the geometry run with
// every geometry report and CSV. A CommandError or a message is the
// program refusing the input, which is fine; a crash, a sanitizer report,
// a hang or any other exception is a fault.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "calc/driver.hpp"
#include "geometry/geometry_run.hpp"
#include "input/text_file.hpp"
#include "model/messages.hpp"
#include "model/model.hpp"
#include "reports/detailed_report.hpp"
#include "reports/geometry_csv.hpp"
#include "reports/geometry_report.hpp"
#include "reports/report_framework.hpp"
#include "reports/summary_csv.hpp"
#include "reports/summary_report.hpp"
#include "structure/structure_loading.hpp"

namespace {

// Keeps the reports from being optimised away and touches every byte.
std::size_t Consume(const std::vector<std::string>& lines)
{
    std::size_t n = 0;
    for (const std::string& line : lines) n += line.size();
    return n;
}

void AnalyseSide(kavrin::Model& m, kavrin::Messages& msg, bool cations, std::size_t& sink)
{
    m.ShowCations = cations;
    if (!kavrin::Calculate(m, msg)) return;
    const kavrin::Side side = cations ? kavrin::Side::Cation : kavrin::Side::Anion;
    sink += Consume(cations ? kavrin::ShortCatList(m) : kavrin::ShortAnList(m));
    sink += Consume(cations ? kavrin::DetCatList(m, false, msg) : kavrin::DetAnList(m, false, msg));
    sink += Consume(cations ? kavrin::DetCatList(m, true, msg) : kavrin::DetAnList(m, true, msg));
    sink += Consume(kavrin::SaveCSVLines(m, side, ','));
    if (!kavrin::RunGeometry(m, msg)) return;
    sink += Consume(cations ? kavrin::LoadShortCatBonds(m) : kavrin::LoadShortAnBonds(m));
    sink += Consume(cations ? kavrin::LoadCatBonds(m) : kavrin::LoadAnBonds(m));
    sink += Consume(kavrin::SavePolGeomCSVLines(m, side, ','));
    if (cations) {
        sink += Consume(kavrin::SaveOppBondsCSVLines(m, ','));
        sink += Consume(kavrin::Save123_45AveragesCSVLines(m, ','));
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    kavrin::Model m;
    kavrin::RecordedMessages messages;
    static volatile std::size_t sink = 0;
    std::size_t produced = 0;
    try {
        kavrin::ReadCifLines(m, "fuzz.cif", kavrin::SplitTextLines(bytes), messages);
        m.BVSParmFile = KAVRIN_BVS_PARAMETERS;
        AnalyseSide(m, messages, true, produced);
        AnalyseSide(m, messages, false, produced);
    } catch (const kavrin::CommandError&) {
    }
    sink = sink + produced;
    return 0;
}
