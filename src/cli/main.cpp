// kavrin-cli: the command-line front end. Each CIF file named on the
// command line is read into its own fresh model and processed in turn.
//
// Exit status: 0 all went well, 1 usage error or a refused setting, 2 a
// message ended the command for at least one file (the worst status wins).
#include <malloc.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <future>
#include <iostream>
#include <condition_variable>
#include <map>
#include <mutex>
#include <set>
#include <sstream>
#include <thread>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "calc/bond_types.hpp"
#include "calc/coordination_editor.hpp"
#include "calc/driver.hpp"
#include "chemistry/bond_valence_parameter_file.hpp"
#include "cli/inputs.hpp"
#include "cli/json_output.hpp"
#include "cli/option_table.hpp"
#include "cli/options.hpp"
#include "geometry/geometry_run.hpp"
#include "model/messages.hpp"
#include "model/model.hpp"
#include "model/version.hpp"
#include "reports/detailed_report.hpp"
#include "reports/geometry_csv.hpp"
#include "reports/geometry_report.hpp"
#include "reports/polyhedron_picture.hpp"
#include "reports/report_framework.hpp"
#include "reports/site_table_view.hpp"
#include "reports/sites_table.hpp"
#include "reports/summary_csv.hpp"
#include "reports/summary_report.hpp"
#include "reports/svg_picture.hpp"
#include "reports/text_output.hpp"
#include "structure/structure_loading.hpp"

namespace {

using namespace kavrin;
using cli::Options;

constexpr int ExitOk = 0;
constexpr int ExitUsage = 1;
constexpr int ExitMessage = 2;

// Messages that do not end the command go to stderr and the run goes on.
// Where this thread writes: the terminal, or a structure's own buffers
// when several structures are analysed at once and printed in input order.
thread_local std::ostream* Out = &std::cout;
thread_local std::ostream* Err = &std::cerr;
// The rows of --sites-csv, collected in input order (none without it).
thread_local std::vector<std::string>* SiteRows = nullptr;

// With several structures every message names its source ("x.cif: ",
// "x.cif [block]: "); the last one shown is kept for the run's summary.
// Quiet: nothing is printed as it comes; a command that fails prints its
// last message (the one that ended it) through Ended().
class StderrMessages : public Messages {
public:
    explicit StderrMessages(std::string prefix = {}, bool quiet = false) : prefix_(std::move(prefix)), quiet_(quiet) {}
    void Show(const std::string& text) override
    {
        last = text;
        shown.push_back(text);
        if (quiet_) return;
        Out->flush();
        *Err << ClearLine << prefix_ << text << '\n';
    }
    void Ended()
    {
        if (quiet_) *Err << ClearLine << prefix_ << last << '\n';
    }
    std::string last;
    std::vector<std::string> shown;  // every message of the structure, for --json
    // Clears a progress line on the terminal before a message is printed.
    inline static thread_local const char* ClearLine = "";

private:
    std::string prefix_;
    bool quiet_;
};

// What a run of several structures did, for its summary line.
struct Tally {
    bool several = false;  // more than one structure: messages name their source
    int analysed = 0;
    std::map<std::string, int> refused;  // by message
    std::set<std::string> oxidationNamesUsed;  // --ox names some structure holds

    // Messages that name a file, a line or an atom count under one head.
    void Refused(const std::string& message)
    {
        std::string key = message;
        for (const char* head : {"Syntax error", "Cannot open the file", "No data block",
                                 "Maximum coordination radius too low", "Maximum coordination radius too high"})
            if (key.rfind(head, 0) == 0) key = head;
        ++refused[key];
    }

    std::string Summary() const
    {
        int total = analysed;
        std::vector<std::pair<int, std::string>> reasons;
        for (const auto& [message, n] : refused) {
            total += n;
            reasons.emplace_back(-n, message);
        }
        std::sort(reasons.begin(), reasons.end());
        std::string text = std::to_string(total) + " structures: " + std::to_string(analysed) + " analysed";
        if (reasons.empty()) return text;
        text += ", " + std::to_string(total - analysed) + " refused (";
        for (std::size_t i = 0; i < reasons.size(); ++i)
            text += (i ? ", " : "") + reasons[i].second + ": " + std::to_string(-reasons[i].first);
        return text + ")";
    }
};

// Where the bond-valence parameters come from, shared by every structure.
struct ParameterFiles {
    using Lines = std::shared_ptr<const std::vector<std::string>>;
    std::string installed;             // the file installed with the program
    std::shared_future<Lines> lines;  // the lines, when they could be read (read while the first files are)
};

// Standard output that can take no more ends the run: a reader that closed
// the pipe (kavrin-cli DIR | head) quietly, anything else (a full disk) with
// a message. Where SIGPIPE keeps its default, the closed pipe has already
// ended the process at the first write.
struct OutputState {
    bool failed = false;
    int error = 0;  // errno after the failed write, when it tells

    // Flushes what is printed so far; false once stdout has failed.
    bool Flush()
    {
        if (failed) return false;
        errno = 0;
        std::cout.flush();
        if (std::cout) return true;
        failed = true;
        error = errno;
        return false;
    }

    // The reader of the pipe went away (poll flags the write end).
    static bool ReaderGone()
    {
        pollfd out{STDOUT_FILENO, 0, 0};
        return poll(&out, 1, 0) > 0 && (out.revents & POLLERR) != 0;
    }
};

int UsageError(const std::string& why)
{
    std::cerr << "kavrin-cli: " << why << "\n\n" << cli::UsageText();
    return ExitUsage;
}

// The directory of this executable.
std::string ProgramDir(const char* argv0)
{
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec) exe = fs::absolute(argv0, ec);
    return exe.parent_path().string();
}

void PrintTable(const Model& m)
{
    std::string out;
    for (const SiteTableRow& row : SiteTableView(m.structure)) {
        for (std::size_t col = 0; col < row.size(); ++col) {
            if (col) out += '\t';
            out += row[col];
        }
        out += '\n';
    }
    *Out << out;
}

// A report on stdout: UTF-8 without byte-order mark, lines ended by LF.
void PrintLines(const std::vector<std::string>& lines)
{
    std::string out;
    for (const std::string& line : lines) out += line + '\n';
    *Out << out;
}

void Emit(const Options& opt, const Model& m, const std::vector<std::string>& lines, const std::string& suffix,
          bool csvFile = false)
{
    if (!opt.outDir.empty()) {
        std::error_code ec;
        std::filesystem::create_directories(opt.outDir, ec);
        WriteLinesFile((std::filesystem::path(opt.outDir) / (m.Title + suffix)).string(), lines);
    } else if (opt.csv || csvFile) {
        *Out << FileBytes(lines);
    } else {
        PrintLines(lines);
    }
}

// The coordination thresholds of --bond-lengths and --cn, set as the
// settings dialog sets them: its button first builds the coordination
// spheres and the bond-type table of the freshly opened structure (global
// radii, no nearest-atom limit), then the dialog's choice takes over.
// Returns the exit status, ExitOk when the calculation can go on.
int SetThresholds(const Options& opt, Model& m, Messages& msg)
{
    if (!opt.bondLengths && opt.coordinationNumbers.empty()) return ExitOk;
    const bool nearestLimit = m.settings.limitToNearestCentralAtom;
    m.settings.limitToNearestCentralAtom = false;
    if (!PrepareSettings(m, msg)) return ExitMessage;

    if (opt.bondLengths) {
        FillBondTypesFromDefault(m, DefaultBondLengthLines());
        ApplyBondLengthFile(m, *opt.bondLengths);
        StoreBondLengthsAsShown(m);
        m.settings.coordinationThreshold = CoordinationThreshold::BondTypeSpecific;
        m.settings.limitToNearestCentralAtom = nearestLimit;
        return ExitOk;
    }

    // The coordination editor: its OK also clears both limits.
    m.settings.excludeZeroWeightBonds = false;
    CoordinationEditorData editor;
    LoadData(m, msg, editor);
    for (const auto& [label, n] : opt.coordinationNumbers) {
        const int ligands = LigandCount(editor, label);
        if (ligands < 0) {
            msg.Show("No central atom labelled " + label + ".");
            return ExitUsage;
        }
        if (n > ligands) {
            msg.Show(label + " has fewer than " + std::to_string(n) + " ligands.");
            return ExitUsage;
        }
        SetCoordinationNumber(editor, label, n);
    }
    ApplyCoordinationEditor(m, editor);
    return ExitOk;
}

// --svg: one picture per central atom of the side, after the geometry run
// so the faces of a polyhedron of every ligand are those of its report. A
// run that ends on the face limit still draws, with the ligands' hull for
// faces, and reports the message. The pictures are those of the desktop
// program's polyhedron view: the bonded polyhedron, or with
// --svg-all-ligands every ligand.
int WritePictures(const Options& opt, Model& m, Messages& msg)
{
    const bool geometryRan = RunGeometry(m, msg);
    const Side side = ShownSide(m);
    const LigandSet ligands = opt.svgAllLigands ? LigandSet::AllInsideRadius : LigandSet::Bonded;
    std::error_code ec;
    std::filesystem::create_directories(opt.svgDir, ec);
    for (const NamedPicture& picture : PolyhedronPictures(m, side, ligands))
        WriteSvgFile((std::filesystem::path(opt.svgDir) / picture.fileName).string(), picture.svg);
    return geometryRan ? ExitOk : ExitMessage;
}

// How a refusal for missing oxidation numbers tells the user to give them.
const char* const OxidationNumbersHint = "Give them with --ox NAME=N[,...], NAME a site label or an element.";

int AnalyseStructure(const Options& opt, const CifFile& cif, std::size_t block, const ParameterFiles& parameters,
                     StderrMessages& msg, Tally& tally)
{
    auto model = std::make_unique<Model>();
    Model& m = *model;
    const std::string& file = cif.Path();
    try {
        // What the reading needs when it assigns oxidation numbers.
        m.BVSParmFile = opt.bvsparm;
        m.InstalledBVSParmFile = parameters.installed;
        m.SharedBVSParameters = parameters.lines.get();
        m.settings.strictBondValenceParameters = opt.strictBVParameters;
        OxidationNumberOptions reading;
        reading.assignOxidationNumbers = opt.assignOxidationNumbers;
        // The table lists the sites, with or without their numbers.
        reading.oxidationNumbersOptional = opt.table;
        reading.missingNumbersHint = OxidationNumbersHint;
        if (!opt.oxidationNumbers.empty()) {
            const StructureDescription d = cif.Describe(block);
            for (const auto& [name, number] : opt.oxidationNumbers) {
                const bool known = std::any_of(d.sites.begin(), d.sites.end(), [&, &name = name](const SiteDescription& s) {
                    return s.label == name || s.element == name;
                });
                // Among several structures a name serves those that hold
                // it; the run checks at its end that some structure did.
                if (!known && !tally.several) {
                    msg.Show("--ox: " + name + " is no label and no element of " + file + ".");
                    return ExitUsage;
                }
                if (!known) continue;
                tally.oxidationNamesUsed.insert(name);
                reading.overrides.push_back({name, static_cast<double>(number)});
            }
        }
        LoadStructure(m, cif, block, msg, reading);
        if (opt.table) {
            PrintTable(m);
            return ExitOk;
        }
        cli::ApplySettings(opt, m);
        if (const int status = SetThresholds(opt, m, msg); status != ExitOk) return status;
        // The rows of --sites-csv, taken after each side's calculation.
        const std::string& blockName = cif.StructureBlocks()[block].name;
        const auto collectSites = [&](Side side) {
            if (SiteRows)
                for (std::string& row : SitesTableRows(m, side, file, blockName, opt.geometry))
                    SiteRows->push_back(std::move(row));
        };
        if (opt.json) {
            std::string line;
            if (!cli::StructureJsonLine(opt, m, msg, msg.shown, file, blockName, line, collectSites))
                return ExitMessage;
            *Out << line << '\n';
            return ExitOk;
        }
        if (!Calculate(m, msg)) return ExitMessage;
        const bool cations = m.ShowCations;
        const Side side = ShownSide(m);
        if (!opt.svgDir.empty()) return WritePictures(opt, m, msg);
        if (opt.geometry) {
            if (!RunGeometry(m, msg)) return ExitMessage;
            if (opt.oppBondsCsv)
                Emit(opt, m, SaveOppBondsCSVLines(m, ','), "-CC-OB.csv", true);
            else if (opt.averagesCsv)
                Emit(opt, m, Save123_45AveragesCSVLines(m, ','), "-CC-123-45.csv", true);
            else if (opt.csv)
                Emit(opt, m, SavePolGeomCSVLines(m, side, ','), cations ? "-CC-SP.csv" : "-AC-SP.csv");
            else if (opt.detailed)
                Emit(opt, m, cations ? LoadCatBonds(m) : LoadAnBonds(m), cations ? "-CC-D.pol" : "-AC-D.pol");
            else
                Emit(opt, m, cations ? LoadShortCatBonds(m) : LoadShortAnBonds(m), cations ? "-CC-S.pol" : "-AC-S.pol");
        } else if (opt.csv) {
            Emit(opt, m, SaveCSVLines(m, side, ','), cations ? "-CC-S.csv" : "-AC-S.csv");
        } else if (opt.detailed) {
            Emit(opt, m, cations ? DetCatList(m, opt.omitZeroWeight, msg) : DetAnList(m, opt.omitZeroWeight, msg),
                 cations ? "-CC-D.out" : "-AC-D.out");
        } else {
            Emit(opt, m, cations ? ShortCatList(m) : ShortAnList(m), cations ? "-CC-S.out" : "-AC-S.out");
        }
        if (SiteRows && !cli::CalculateEachSide(opt, m, msg, collectSites)) return ExitMessage;
    } catch (const CommandError& e) {
        msg.Show(e.what());
        return ExitMessage;
    } catch (const std::exception& e) {
        msg.Show(file + ": " + e.what());
        return ExitMessage;
    }
    return ExitOk;
}

int ProcessStructure(const Options& opt, const CifFile& cif, std::size_t block, const ParameterFiles& parameters,
                     Tally& tally)
{
    std::string source;
    if (tally.several) {
        source = cif.Path();
        if (cif.StructureBlocks().size() > 1) source += " [" + cif.StructureBlocks()[block].name + "]";
        source += ": ";
    }
    StderrMessages msg(source, opt.quiet);
    const int status = AnalyseStructure(opt, cif, block, parameters, msg, tally);
    if (status == ExitOk) {
        ++tally.analysed;
    } else {
        msg.Ended();
        tally.Refused(msg.last);
        if (opt.json) *Out << cli::RefusedJsonLine(cif.Path(), cif.StructureBlocks()[block].name, msg.last) << '\n';
    }
    return status;
}

// Every structure of the file in turn, or the one block asked for. A file
// that cannot be read counts as one structure refused.
int ProcessFile(const Options& opt, const std::string& file, const ParameterFiles& parameters, Tally& tally)
{
    StderrMessages msg(tally.several ? file + ": " : std::string(), opt.quiet);
    try {
        const CifFile cif = CifFile::Open(file);
        if (cif.StructureBlocks().empty()) Fail("No atom-site loop found.");
        if (!opt.block.empty()) {
            auto k = cif.FindBlock(opt.block);
            if (!k) Fail("No data block " + opt.block + " with atom sites in " + file + ".");
            return ProcessStructure(opt, cif, *k, parameters, tally);
        }
        if (cif.StructureBlocks().size() > 1) tally.several = true;
        int status = ExitOk;
        for (std::size_t k = 0; k < cif.StructureBlocks().size(); ++k)
            status = std::max(status, ProcessStructure(opt, cif, k, parameters, tally));
        return status;
    } catch (const CommandError& e) {
        msg.Show(e.what());
    } catch (const std::exception& e) {
        msg.Show(file + ": " + e.what());
    }
    msg.Ended();
    tally.Refused(msg.last);
    if (opt.json) *Out << cli::RefusedJsonLine(file, {}, msg.last) << '\n';
    return ExitMessage;
}

// The progress of a run of several files on stderr: one line rewritten in
// place on a terminal, else (with --progress) one line per 5 %.
class Progress {
public:
    Progress(std::size_t total, bool on, bool terminal)
        : total_(total), on_(on), terminal_(terminal), start_(std::chrono::steady_clock::now())
    {
    }

    void Done(std::size_t done)
    {
        if (!on_) return;
        const std::size_t step = done * 20 / total_;
        if (!terminal_ && step == lastStep_ && done != total_) return;
        lastStep_ = step;
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
        const double rate = seconds > 0 ? static_cast<double>(done) / seconds : 0;
        const long left = rate > 0 ? std::lround(static_cast<double>(total_ - done) / rate) : 0;
        char line[128];
        std::snprintf(line, sizeof line, "%zu/%zu files, %.1f per second, %ld:%02ld left", done, total_, rate, left / 60,
                      left % 60);
        std::cerr << (terminal_ ? "\r\x1b[K" : "") << line << (terminal_ ? "" : "\n");
        if (terminal_ && done == total_) std::cerr << '\n';
        std::cerr.flush();
    }

private:
    std::size_t total_;
    bool on_, terminal_;
    std::chrono::steady_clock::time_point start_;
    std::size_t lastStep_ = 0;
};

// Files analysed several at a time, each in its own models; their outputs
// are printed whole and in input order, so the run prints what a run of one
// job prints. Workers stay at most a few files ahead of the printing, so
// waiting results stay few.
int ProcessInParallel(const Options& opt, const std::vector<std::string>& files, const ParameterFiles& parameters,
                      Tally& tally, unsigned jobs, Progress& progress, OutputState& output)
{
    struct Result {
        bool done = false;
        std::string out, err;
        std::vector<std::string> sites;
        int status = ExitOk;
        Tally tally;
    };
    std::vector<Result> results(files.size());
    std::mutex lock;
    std::condition_variable changed;
    std::size_t next = 0, printed = 0;
    // A few files per worker: one slow structure (a zeolite among small
    // oxides) then holds up the printing without leaving the others idle.
    const std::size_t ahead = 8 * static_cast<std::size_t>(jobs);

    auto work = [&] {
        for (;;) {
            std::size_t i;
            {
                std::unique_lock<std::mutex> hold(lock);
                changed.wait(hold, [&] { return next >= files.size() || next < printed + ahead; });
                if (next >= files.size()) return;
                i = next++;
            }
            std::ostringstream out, err;
            Out = &out;
            Err = &err;
            StderrMessages::ClearLine = "";
            Result r;
            r.tally.several = true;
            SiteRows = opt.sitesCsv.empty() ? nullptr : &r.sites;
            r.status = ProcessFile(opt, files[i], parameters, r.tally);
            r.out = out.str();
            r.err = err.str();
            r.done = true;
            {
                std::lock_guard<std::mutex> hold(lock);
                results[i] = std::move(r);
            }
            changed.notify_all();
        }
    };
    std::vector<std::thread> workers;
    for (unsigned k = 0; k < jobs; ++k) workers.emplace_back(work);

    int status = ExitOk;
    while (printed < files.size()) {
        Result r;
        {
            std::unique_lock<std::mutex> hold(lock);
            changed.wait(hold, [&] { return results[printed].done; });
            r = std::move(results[printed]);
            results[printed] = Result{};
        }
        if (!r.err.empty()) std::cerr << StderrMessages::ClearLine << r.err;
        std::cout << r.out;
        if (!output.Flush()) {
            // No file not yet started is taken; those under way are let finish.
            std::lock_guard<std::mutex> hold(lock);
            next = files.size();
            changed.notify_all();
            break;
        }
        status = std::max(status, r.status);
        if (SiteRows) SiteRows->insert(SiteRows->end(), r.sites.begin(), r.sites.end());
        tally.analysed += r.tally.analysed;
        for (const auto& [message, n] : r.tally.refused) tally.refused[message] += n;
        tally.oxidationNamesUsed.insert(r.tally.oxidationNamesUsed.begin(), r.tally.oxidationNamesUsed.end());
        {
            std::lock_guard<std::mutex> hold(lock);
            ++printed;
        }
        changed.notify_all();
        progress.Done(printed);
    }
    for (std::thread& t : workers) t.join();
    return status;
}

}  // namespace

int main(int argc, char** argv)
{
    std::ios::sync_with_stdio(false);
#ifdef __GLIBC__
    // Memory freed after one structure serves the next instead of going back
    // to the system and being faulted in again (up to what the largest
    // structure of the run needed).
    mallopt(M_TRIM_THRESHOLD, 256 << 20);
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
#endif
    const cli::ParseResult parsed = cli::ParseArguments(std::vector<std::string>(argv + 1, argv + argc));
    switch (parsed.action) {
    case cli::ParseResult::Action::Help: std::cout << cli::UsageText(); return ExitOk;
    case cli::ParseResult::Action::Version: std::cout << "kavrin-cli " << VersionText << '\n'; return ExitOk;
    case cli::ParseResult::Action::UsageError: return UsageError(parsed.error);
    case cli::ParseResult::Action::Run: break;
    }
    const Options& opt = parsed.options;

    // Settings are checked once, before any file is read.
    Model probe;
    if (auto refused = cli::ApplySettings(opt, probe)) {
        std::cerr << *refused << '\n';
        return ExitUsage;
    }

    // The parameter file is read once for all structures, while the first
    // files are read; when it cannot be read, each structure that needs it
    // says so.
    ParameterFiles parameters;
    parameters.installed = InstalledParameterFile(ProgramDir(argv[0]));
    probe.BVSParmFile = opt.bvsparm;
    probe.InstalledBVSParmFile = parameters.installed;
    parameters.lines = std::async(std::launch::async, [&probe]() -> ParameterFiles::Lines {
                           try {
                               return BVSParameterLines(probe);
                           } catch (const std::exception&) {
                               return nullptr;
                           }
                       }).share();
    int status = ExitOk;
    const cli::Inputs inputs = cli::CollectInputs(opt.files, opt.filesFrom);
    for (const std::string& problem : inputs.problems) {
        std::cerr << problem << '\n';
        status = ExitMessage;
    }
    Tally tally;
    tally.several = inputs.files.size() > 1;
    const unsigned jobs = opt.jobs ? *opt.jobs : std::max(1u, std::thread::hardware_concurrency());
    const bool terminal = isatty(STDERR_FILENO) != 0;
    Progress progress(inputs.files.size(), inputs.files.size() > 1 && !opt.quiet && (terminal || opt.progress),
                      terminal);
    if (terminal && inputs.files.size() > 1 && !opt.quiet) StderrMessages::ClearLine = "\r\x1b[K";
    std::vector<std::string> siteRows;
    if (!opt.sitesCsv.empty()) SiteRows = &siteRows;
    OutputState output;
    if (jobs == 1 || inputs.files.size() < 2) {
        for (std::size_t i = 0; i < inputs.files.size(); ++i) {
            status = std::max(status, ProcessFile(opt, inputs.files[i], parameters, tally));
            if (!output.Flush()) break;
            progress.Done(i + 1);
        }
    } else {
        status = std::max(status, ProcessInParallel(opt, inputs.files, parameters, tally, jobs, progress, output));
    }
    if (!output.Flush()) {
        if (output.error == EPIPE || OutputState::ReaderGone()) return ExitMessage;
        std::cerr << "Cannot write the output" << (output.error ? std::string(": ") + std::strerror(output.error) : "")
                  << ".\n";
        return ExitMessage;
    }
    if (!opt.sitesCsv.empty()) {
        std::ofstream table(opt.sitesCsv, std::ios::binary);
        table << SitesTableHeader(opt.geometry) << "\r\n";
        for (const std::string& row : siteRows) table << row << "\r\n";
        if (!table) {
            std::cerr << "Cannot write the file " << opt.sitesCsv << ".\n";
            status = std::max(status, ExitMessage);
        }
    }
    if (tally.several) {
        std::cerr << tally.Summary() << '\n';
        for (const auto& [name, number] : opt.oxidationNumbers)
            if (!tally.oxidationNamesUsed.count(name)) {
                std::cerr << "--ox: " << name << " is no label and no element of any structure.\n";
                status = std::max(status, ExitUsage);
            }
    }
    return status;
}
