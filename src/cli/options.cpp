/*
 * ParseArguments reads the argument list once, from left to right, and fills the Options inside a
 * ParseResult. Help and version end the parse at once, and the first bad argument ends it with a
 * UsageError and its message. After the loop it refuses output options that cannot be combined.
 * ApplySettings is meant to run on a model after a successful parse: it sends the settings typed
 * as text through TakeTypedSettings first, then copies the flags and the optional geometry
 * sections into the model.
 */
#include "cli/options.hpp"

#include <array>

#include "input/oxidation_number_text.hpp"
#include "model/number_text.hpp"
#include "model/setting_ranges.hpp"

namespace kavrin::cli {

ParseResult ParseArguments(const std::vector<std::string>& args)
{
    ParseResult r;
    Options& o = r.options;
    // Every refusal is written as `return usage(...)`, so the parse stops at the first error and
    // hands back a copy of r with the action and message set.
    auto usage = [&](const std::string& why) {
        r.action = ParseResult::Action::UsageError;
        r.error = why;
        return r;
    };
    bool optionsEnded = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string arg = args[i];
        // Empty arguments, a lone "-", any text not starting with '-', and everything after "--"
        // count as file operands, so files and options may be mixed in any order.
        if (optionsEnded || arg.empty() || arg[0] != '-' || arg == "-") {
            o.files.push_back(arg);
            continue;
        }
        if (arg == "--") {
            optionsEnded = true;
            continue;
        }
        // "--name=value" and "--name value" both work for options with a value.
        std::optional<std::string> inlineValue;
        // Only arguments starting with "--" are split, and the split is at the first '=':
        // "--ox=Fe=2.5" gives the option "--ox" and the value "Fe=2.5". "-h=x" is not split, so it
        // falls through to unknown option.
        if (std::size_t eq = arg.find('='); eq != std::string::npos && arg.compare(0, 2, "--") == 0) {
            inlineValue = arg.substr(eq + 1);
            arg = arg.substr(0, eq);
        }
        bool missing = false;
        // An inline value takes priority. Otherwise the next argument is consumed by advancing i,
        // so it is never parsed as an option even if it starts with '-'. When nothing is left,
        // missing is set and an empty string comes back; the error is raised at the end of the
        // branch.
        auto value = [&]() -> std::string {
            if (inlineValue) return *inlineValue;
            if (i + 1 < args.size()) return args[++i];
            missing = true;
            return {};
        };
        // A flag given with an inline value ("--csv=yes") returns false, and the loop then answers
        // "takes no value".
        auto flag = [&](bool& target) {
            if (inlineValue) return false;
            target = true;
            return true;
        };
        // Stores an explicit bool in an optional, so ApplySettings can tell a setting that was
        // never given from one that was given.
        auto setting = [&](std::optional<bool>& target, bool value) {
            if (inlineValue) return false;
            target = value;
            return true;
        };

        bool ok = true;
        // Help and version return at once, so later arguments and the combination checks after the
        // loop are never examined. An earlier bad argument has already ended the parse.
        if (arg == "--help" || arg == "-h") {
            r.action = ParseResult::Action::Help;
            return r;
        } else if (arg == "--version") {
            r.action = ParseResult::Action::Version;
            return r;
        } else if (arg == "--table") {
            ok = flag(o.table);
        } else if (arg == "--csv") {
            ok = flag(o.csv);
        } else if (arg == "--json") {
            ok = flag(o.json);
        } else if (arg == "--geometry") {
            ok = flag(o.geometry);
        } else if (arg == "--opposing-bonds-csv") {
            ok = flag(o.oppBondsCsv);
        } else if (arg == "--averages-csv") {
            ok = flag(o.averagesCsv);
        } else if (arg == "--no-bond-angles") {
            ok = setting(o.bondAngles, false);
        } else if (arg == "--opposing-bonds") {
            ok = setting(o.oppBonds, true);
        } else if (arg == "--no-dihedral-angles") {
            ok = setting(o.dihedralAngles, false);
        } else if (arg == "--no-interligand") {
            ok = setting(o.interligand, false);
        } else if (arg == "--no-central-distances") {
            ok = setting(o.centralDistances, false);
        } else if (arg == "--no-123-45") {
            ok = setting(o.averages123, false);
        } else if (arg == "--all-cn") {
            // Clears the setting for opposing bonds of only six and seven; ApplySettings copies it
            // into the model's sections.
            ok = setting(o.ob67, false);
        } else if (arg == "--zone") {
            o.zone = value();
        } else if (arg == "--detailed") {
            ok = flag(o.detailed);
        } else if (arg == "--omit-zero-weight") {
            ok = flag(o.omitZeroWeight);
        } else if (arg == "--nearest-limit") {
            ok = flag(o.nearestLimit);
        } else if (arg == "--exclude-zero-weight") {
            ok = flag(o.excludeZeroWeight);
        } else if (arg == "--non-iterated") {
            ok = flag(o.nonIterated);
        } else if (arg == "--chardi") {
            ok = flag(o.chardi);
        } else if (arg == "--no-assign") {
            // This branch checks for an inline value itself because it clears a flag that starts
            // out true instead of setting one.
            if (inlineValue) return usage("--no-assign takes no value");
            o.assignOxidationNumbers = false;
        } else if (arg == "--ox") {
            // The value is split at commas, and each item is split at its last '='. "Fe=2.5,O=-2"
            // adds ("Fe", 2.5) and then ("O", -2). After the last item, start becomes size+1 and
            // the loop ends. A trailing comma or an empty value yields an empty item, which is
            // refused. Repeated --ox options keep appending.
            const std::string v = value();
            if (!missing) {
                std::size_t start = 0;
                while (start <= v.size()) {
                    const std::size_t end = std::min(v.find(',', start), v.size());
                    const std::string item = v.substr(start, end - start);
                    const std::size_t eq = item.rfind('=');
                    const std::string name = eq == std::string::npos ? std::string() : item.substr(0, eq);
                    const std::string n = eq == std::string::npos ? std::string() : item.substr(eq + 1);
                    // Decimals give the mean number of a mixed-valence site (Fe=2.5).
                    const std::optional<double> number = ReadOxidationNumber(n);
                    if (name.empty() || !number)
                        return usage("--ox takes LABEL_OR_ELEMENT=N[,...] with N a number other than 0, not '" + v +
                                     "'");
                    o.oxidationNumbers.emplace_back(name, *number);
                    start = end + 1;
                }
            }
        } else if (arg == "--strict-bv-parameters") {
            ok = flag(o.strictBVParameters);
        } else if (arg == "--side") {
            std::string v = value();
            // When the value is missing, v is empty and matches neither word; the missing-value
            // message at the end of the branch handles that case.
            if (v == "cation")
                o.anionSide = false;
            else if (v == "anion")
                o.anionSide = true;
            else if (!missing)
                return usage("--side takes cation or anion, not '" + v + "'");
        } else if (arg == "--out") {
            o.outDir = value();
            // An explicitly empty directory is refused here. A value that is absent altogether is
            // reported by the general missing-value check instead.
            if (!missing && o.outDir.empty()) return usage("--out needs a directory");
        } else if (arg == "--sites-csv") {
            o.sitesCsv = value();
            if (!missing && o.sitesCsv.empty()) return usage("--sites-csv needs a file");
        } else if (arg == "--progress") {
            ok = flag(o.progress);
        } else if (arg == "--quiet") {
            ok = flag(o.quiet);
        } else if (arg == "--jobs") {
            const std::string v = value();
            if (!missing) {
                // CheckSetting supplies the range for the job count; its refusal text gets the
                // typed value appended.
                const SettingCheck jobs = CheckSetting(Setting::Jobs, v);
                if (jobs.refusal) return usage(*jobs.refusal + ", not '" + v + "'");
                o.jobs = static_cast<unsigned>(*jobs.value);
            }
        } else if (arg == "--files-from") {
            o.filesFrom = value();
            if (!missing && o.filesFrom.empty()) return usage("--files-from needs a file (or - for standard input)");
        } else if (arg == "--block") {
            o.block = value();
            if (!missing && o.block.empty()) return usage("--block needs a data block name");
        } else if (arg == "--svg") {
            o.svgDir = value();
            if (!missing && o.svgDir.empty()) return usage("--svg needs a directory");
        } else if (arg == "--svg-all-ligands") {
            ok = flag(o.svgAllLigands);
        } else if (arg == "--bvsparm") {
            o.bvsparm = value();
            if (!missing && o.bvsparm.empty()) return usage("--bvsparm needs a file");
        } else if (arg == "--bond-lengths") {
            o.bondLengths = value();
            if (!missing && o.bondLengths->empty()) return usage("--bond-lengths needs a file");
        } else if (arg == "--cn") {
            const std::string v = value();
            if (!missing) {
                // The value is split at the last '=' into a label and a coordination number. A
                // missing label and a refused number give the same message. Each use appends one
                // pair, in the order given.
                const std::size_t eq = v.rfind('=');
                const std::string label = eq == std::string::npos ? std::string() : v.substr(0, eq);
                const std::string n = eq == std::string::npos ? std::string() : v.substr(eq + 1);
                const SettingCheck cn = CheckSetting(Setting::CoordinationNumber, n);
                if (label.empty() || cn.refusal)
                    return usage(RangeOf(Setting::CoordinationNumber).notANumber + std::string(", not '") + v + "'");
                o.coordinationNumbers.emplace_back(label, static_cast<int>(*cn.value));
            }
        } else if (arg == "--max-r") {
            // These values stay as typed text; their ranges are checked only when ApplySettings
            // passes them to TakeTypedSettings.
            o.maxR = value();
        } else if (arg == "--min-dih") {
            o.minDih = value();
        } else if (arg == "--max-split-dist") {
            o.maxSplitDist = value();
        } else if (arg == "--max-h") {
            o.maxH = value();
        } else if (arg == "--threshold") {
            o.threshold = value();
        } else if (arg == "--mapd-improvement") {
            o.mapdImprovement = value();
        } else if (arg == "--end-iteration") {
            std::string v = value();
            // "delta", "mapd" and "one" are matched exactly, case included.
            if (v == "delta")
                o.endIteration = IterationStop::LargestChargeDifference;
            else if (v == "mapd")
                o.endIteration = IterationStop::MapdImprovement;
            else if (v == "one")
                o.endIteration = IterationStop::OneCycle;
            else if (!missing)
                return usage("--end-iteration takes delta, mapd or one, not '" + v + "'");
        } else {
            return usage("unknown option " + arg);
        }
        // ok is false only when flag, setting or the --no-assign check met an inline value.
        // missing comes only from value().
        if (!ok) return usage(arg + " takes no value");
        if (missing) return usage(arg + " needs a value");
    }
    if (r.action != ParseResult::Action::Run) return r;
    // Standard output holds JSON Lines and nothing else.
    if (o.json) {
        // In JSON mode standard output carries JSON Lines only, so each of these other output
        // forms is refused; the first one given in this list names the error.
        const std::pair<bool, const char*> others[] = {
            {o.csv, "--csv"}, {o.detailed, "--detailed"}, {!o.outDir.empty(), "--out"}, {o.table, "--table"},
            {!o.svgDir.empty(), "--svg"}, {o.oppBondsCsv, "--opposing-bonds-csv"}, {o.averagesCsv, "--averages-csv"}};
        for (const auto& [given, name] : others)
            if (given) return usage(std::string("--json and ") + name + " cannot go together: one output form at a time");
    }
    // Both CSV forms are cation-side only and exclude --csv and each other. Once they pass those
    // checks, they switch on the geometry run that produces them.
    if (o.oppBondsCsv || o.averagesCsv) {
        if (o.anionSide) return usage("--opposing-bonds-csv and --averages-csv are for the cation side only");
        if (o.csv) return usage("--opposing-bonds-csv and --averages-csv cannot go with --csv");
        if (o.oppBondsCsv && o.averagesCsv) return usage("--opposing-bonds-csv and --averages-csv cannot go together");
        o.geometry = true;
    }
    if (o.svgAllLigands && o.svgDir.empty()) return usage("--svg-all-ligands goes with --svg DIR");
    if (o.bondLengths && !o.coordinationNumbers.empty())
        return usage("--bond-lengths and --cn cannot go together");
    // --csv with --detailed is accepted only together with the geometry run.
    if (o.csv && o.detailed && !o.geometry) return usage("--csv and --detailed cannot go together: the detailed report has no CSV form");
    // Either a file operand or --files-from must be given; a directory given as an operand counts
    // as a file here.
    if (o.files.empty() && o.filesFrom.empty()) return usage("no CIF file given");
    return r;
}

std::optional<std::string> ApplySettings(const Options& opt, Model& m)
{
    // Options that were not given leave their fields in TypedSettings unset.
    TypedSettings typed;
    typed.maxCoordinationRadius = opt.maxR;
    typed.hydrogenCoordinationRadius = opt.maxH;
    typed.minDihedralAngle = opt.minDih;
    typed.maxSplitDistance = opt.maxSplitDist;
    typed.maxDeltaDifference = opt.threshold;
    typed.mapdImprovement = opt.mapdImprovement;
    Settings& settings = m.settings;
    if (opt.zone && *opt.zone == "auto") {
        settings.zoneAxis = ZoneAxisChoice::Automatic;
    } else if (opt.zone) {
        // Three indices u,v,w; a missing one reads as no number.
        std::array<std::string, 3> uvw;
        std::size_t start = 0;
        // Reads at most three fields; the third one takes the rest of the text. "1,0" gives
        // {"1","0",""}, because start becomes npos after the second field. "1,2,3,4" gives
        // {"1","2","3,4"}.
        for (std::size_t k = 0; k < 3 && start != std::string::npos; ++k) {
            const std::size_t comma = k < 2 ? opt.zone->find(',', start) : std::string::npos;
            uvw[k] = opt.zone->substr(start, comma == std::string::npos ? std::string::npos : comma - start);
            start = comma == std::string::npos ? comma : comma + 1;
        }
        typed.customZoneAxis = uvw;
    }
    // A refused value returns here, before any of the flags below reach the model.
    if (auto refusal = TakeTypedSettings(typed, settings)) return refusal;
    // The plain flags always overwrite the model's values. Each optional section changes its
    // setting only when it was given on the command line.
    if (opt.endIteration) m.settings.iterationStop = *opt.endIteration;
    m.settings.limitToNearestCentralAtom = opt.nearestLimit;
    m.settings.excludeZeroWeightBonds = opt.excludeZeroWeight;
    m.settings.nonIteratedEcon = opt.nonIterated;
    m.settings.chardiMethod = opt.chardi;
    // The model shows cations unless --side anion was given.
    m.ShowCations = !opt.anionSide;
    m.BVSParmFile = opt.bvsparm;
    m.settings.strictBondValenceParameters = opt.strictBVParameters;
    if (opt.bondAngles) m.settings.sections.bondAngles = *opt.bondAngles;
    if (opt.oppBonds) m.settings.sections.opposingBonds = *opt.oppBonds;
    if (opt.dihedralAngles) m.settings.sections.dihedralAngles = *opt.dihedralAngles;
    if (opt.interligand) m.settings.sections.interligandDistances = *opt.interligand;
    if (opt.centralDistances) m.settings.sections.centralAtomDistances = *opt.centralDistances;
    if (opt.averages123) m.settings.sections.averages123_45 = *opt.averages123;
    if (opt.ob67) m.settings.sections.opposingBondsOnlySixAndSeven = *opt.ob67;
    return std::nullopt;
}

}  // namespace kavrin::cli
