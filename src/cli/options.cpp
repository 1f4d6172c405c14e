#include "cli/options.hpp"

#include <array>
#include <cmath>

#include "model/number_text.hpp"

namespace kavrin::cli {

const char* const UsageText =
    "Usage: kavrin-cli [options] FILE.cif|DIRECTORY [...]\n"
    "\n"
    "Reads each crystal structure from its CIF file, completes the unit cell by\n"
    "symmetry, calculates coordination polyhedra, effective coordination numbers,\n"
    "charge distribution and bond valence sums, and prints the summary report of\n"
    "the cation-centred (default) or anion-centred polyhedra.\n"
    "\n"
    "A file with several data blocks holds several structures: each is analysed\n"
    "in turn, titled FILE_BLOCK.\n"
    "\n"
    "Input:\n"
    "  a DIRECTORY              every *.cif file below it, sorted by path\n"
    "  --files-from LIST        further files (or directories), one a line;\n"
    "                           - reads them from standard input\n"
    "  --block NAME             only the data block NAME of each file\n"
    "  --jobs N                 analyse N files at a time (default: the number of\n"
    "                           cores); outputs keep the input order\n"
    "  --sites-csv FILE         also write one CSV table of every central atom of\n"
    "                           both sides over all structures (with --geometry:\n"
    "                           volume and ideal polyhedron too)\n"
    "  --progress               progress lines on stderr also when it is no\n"
    "                           terminal (one per 5 %)\n"
    "  --quiet                  no progress and no warnings; a structure that is\n"
    "                           refused still prints the message that ended it\n"
    "\n"
    "Output:\n"
    "  --table                  print the atom-site table after symmetry expansion\n"
    "                           (one line per site, 12 cells separated by tabs)\n"
    "                           and calculate nothing\n"
    "  --side cation|anion      which polyhedra the charge distribution is for\n"
    "  --geometry               also analyse the coordination geometry (faces,\n"
    "                           volumes, circumsphere, ideal polyhedra) and print\n"
    "                           the geometry report instead\n"
    "  --detailed               print the detailed report instead of the summary\n"
    "  --omit-zero-weight       leave zero-weight bonds out of the detailed report\n"
    "  --csv                    print the summary CSV file instead of the report\n"
    "  --json                   print one JSON object per structure instead (JSON\n"
    "                           Lines): both sides with every polyhedron and bond,\n"
    "                           with --geometry the geometry figures too; a refused\n"
    "                           structure gives its error message\n"
    "  --out DIR                write the report or CSV file into DIR instead of\n"
    "                           printing, named after the CIF file: TITLE-CC-S.out,\n"
    "                           -AC-S.out, -CC-D.out, -AC-D.out, -CC-S.csv, -AC-S.csv;\n"
    "                           with --geometry -CC-S.pol, -AC-S.pol, -CC-D.pol,\n"
    "                           -AC-D.pol, -CC-SP.csv, -AC-SP.csv\n"
    "\n"
    "Calculation settings:\n"
    "  --max-r R                maximum coordination radius, Å (default 4.0, at most 5.0)\n"
    "  --max-h R                coordination radius for hydrogen, Å (default 2.0)\n"
    "  --nearest-limit          limit the radius by the distance to the nearest\n"
    "                           central atom\n"
    "  --exclude-zero-weight    exclude ligands with zero-weight bonds\n"
    "  --end-iteration delta|mapd|one\n"
    "                           end of the charge-distribution iteration: largest\n"
    "                           ΔDj difference, MAPD improvement (default), one cycle\n"
    "  --threshold X            largest ΔDj difference (default 0.005)\n"
    "  --mapd-improvement X     MAPD improvement limit, % (default 1.0)\n"
    "  --non-iterated           do not iterate the weighted average distance\n"
    "  --chardi                 use the CHARDI2015 iteration method\n"
    "  --bond-lengths FILE      bond-type specific thresholds: FILE holds lines\n"
    "                           'Cation Anion length' (element symbols, length in\n"
    "                           Å; '#' starts a comment); pairs not listed take the\n"
    "                           built-in default table, then the longest bond found\n"
    "                           with the global radii\n"
    "  --cn LABEL=N             polyhedron specific thresholds: the central atom\n"
    "                           LABEL keeps its ligands up to the N-th nearest (and\n"
    "                           any at that same distance); repeatable; atoms not\n"
    "                           named keep the ligands found with the global radii;\n"
    "                           turns off --nearest-limit and --exclude-zero-weight;\n"
    "                           not with --bond-lengths\n"
    "\n"
    "Coordination geometry (with --geometry):\n"
    "  --no-bond-angles         leave out the bond angles\n"
    "  --opposing-bonds         compute opposing bonds (cation side)\n"
    "  --all-cn                 opposing bonds for every coordination number, not\n"
    "                           only 6 and 7\n"
    "  --zone auto|U,V,W        'plane' zone axis of the opposing bonds (default auto)\n"
    "  --no-dihedral-angles     leave out the dihedral angles\n"
    "  --no-interligand         leave out the interligand distances\n"
    "  --no-central-distances   leave out the distances to the nearest central atoms\n"
    "  --no-123-45              do not compute the 123-45 bond averages\n"
    "  --opposing-bonds-csv     print the opposing-bonds CSV file (TITLE-CC-OB.csv)\n"
    "  --averages-csv           print the 123-45 averages CSV file (TITLE-CC-123-45.csv)\n"
    "  --min-dih X              smallest dihedral angle for merging adjacent faces\n"
    "                           into a flat face, degrees (150-180, default 170)\n"
    "  --max-split-dist X       largest distance between atoms in split positions,\n"
    "                           Å (0.2-1.5, default 0.8)\n"
    "  --bvsparm FILE           bond-valence parameter file (default: bvsparm.cif in\n"
    "                           the working directory, else the file installed with\n"
    "                           the program)\n"
    "  --ox NAME=N[,...]        oxidation number N for the site labelled NAME or,\n"
    "                           when no label is NAME, every site of element NAME\n"
    "                           (holds over the file)\n"
    "  --no-assign              do not assign oxidation numbers from bond valences\n"
    "                           when the file gives none\n"
    "  --strict-bv-parameters   take bond-valence parameters only from the exact\n"
    "                           entry of the table: no any-valence entry and no\n"
    "                           Brese & O'Keeffe estimate for pairs without one\n"
    "\n"
    "  --help                   show this text\n"
    "  --version                show the version\n"
    "\n"
    "Exit status: 0 success, 1 usage error or refused setting, 2 a message ended\n"
    "the command (printed on stderr); with several files the worst status wins.\n";

ParseResult ParseArguments(const std::vector<std::string>& args)
{
    ParseResult r;
    Options& o = r.options;
    auto usage = [&](const std::string& why) {
        r.action = ParseResult::Action::UsageError;
        r.error = why;
        return r;
    };
    bool optionsEnded = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string arg = args[i];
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
        if (std::size_t eq = arg.find('='); eq != std::string::npos && arg.compare(0, 2, "--") == 0) {
            inlineValue = arg.substr(eq + 1);
            arg = arg.substr(0, eq);
        }
        bool missing = false;
        auto value = [&]() -> std::string {
            if (inlineValue) return *inlineValue;
            if (i + 1 < args.size()) return args[++i];
            missing = true;
            return {};
        };
        auto flag = [&](bool& target) {
            if (inlineValue) return false;
            target = true;
            return true;
        };
        auto setting = [&](std::optional<bool>& target, bool value) {
            if (inlineValue) return false;
            target = value;
            return true;
        };

        bool ok = true;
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
            if (inlineValue) return usage("--no-assign takes no value");
            o.assignOxidationNumbers = false;
        } else if (arg == "--ox") {
            const std::string v = value();
            if (!missing) {
                std::size_t start = 0;
                while (start <= v.size()) {
                    const std::size_t end = std::min(v.find(',', start), v.size());
                    const std::string item = v.substr(start, end - start);
                    const std::size_t eq = item.rfind('=');
                    const std::string name = eq == std::string::npos ? std::string() : item.substr(0, eq);
                    const std::string n = eq == std::string::npos ? std::string() : item.substr(eq + 1);
                    const std::size_t sign = !n.empty() && (n[0] == '+' || n[0] == '-') ? 1 : 0;
                    const bool digits = n.size() > sign && n.size() <= sign + 2 &&
                                        n.find_first_not_of("0123456789", sign) == std::string::npos;
                    if (name.empty() || !digits || std::stoi(n) == 0)
                        return usage("--ox takes LABEL_OR_ELEMENT=N[,...] with N a whole number other than 0, not '" +
                                     v + "'");
                    o.oxidationNumbers.emplace_back(name, std::stoi(n));
                    start = end + 1;
                }
            }
        } else if (arg == "--strict-bv-parameters") {
            ok = flag(o.strictBVParameters);
        } else if (arg == "--side") {
            std::string v = value();
            if (v == "cation")
                o.anionSide = false;
            else if (v == "anion")
                o.anionSide = true;
            else if (!missing)
                return usage("--side takes cation or anion, not '" + v + "'");
        } else if (arg == "--out") {
            o.outDir = value();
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
                const bool digits = !v.empty() && v.size() <= 4 && v.find_first_not_of("0123456789") == std::string::npos;
                if (!digits || std::stoi(v) < 1) return usage("--jobs takes a whole number of 1 or more, not '" + v + "'");
                o.jobs = static_cast<unsigned>(std::stoi(v));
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
        } else if (arg == "--bvsparm") {
            o.bvsparm = value();
            if (!missing && o.bvsparm.empty()) return usage("--bvsparm needs a file");
        } else if (arg == "--bond-lengths") {
            o.bondLengths = value();
            if (!missing && o.bondLengths->empty()) return usage("--bond-lengths needs a file");
        } else if (arg == "--cn") {
            const std::string v = value();
            if (!missing) {
                const std::size_t eq = v.rfind('=');
                const std::string label = eq == std::string::npos ? std::string() : v.substr(0, eq);
                const std::string n = eq == std::string::npos ? std::string() : v.substr(eq + 1);
                const bool digits = !n.empty() && n.size() <= 6 && n.find_first_not_of("0123456789") == std::string::npos;
                if (label.empty() || !digits || std::stoi(n) < 1)
                    return usage("--cn takes LABEL=N with N a positive whole number, not '" + v + "'");
                o.coordinationNumbers.emplace_back(label, std::stoi(n));
            }
        } else if (arg == "--max-r") {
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
            if (v == "delta")
                o.endIteration = 0;
            else if (v == "mapd")
                o.endIteration = 1;
            else if (v == "one")
                o.endIteration = 2;
            else if (!missing)
                return usage("--end-iteration takes delta, mapd or one, not '" + v + "'");
        } else {
            return usage("unknown option " + arg);
        }
        if (!ok) return usage(arg + " takes no value");
        if (missing) return usage(arg + " needs a value");
    }
    if (r.action != ParseResult::Action::Run) return r;
    // Standard output holds JSON Lines and nothing else.
    if (o.json) {
        const std::pair<bool, const char*> others[] = {
            {o.csv, "--csv"}, {o.detailed, "--detailed"}, {!o.outDir.empty(), "--out"}, {o.table, "--table"},
            {!o.svgDir.empty(), "--svg"}, {o.oppBondsCsv, "--opposing-bonds-csv"}, {o.averagesCsv, "--averages-csv"}};
        for (const auto& [given, name] : others)
            if (given) return usage(std::string("--json and ") + name + " cannot go together: one output form at a time");
    }
    if (o.oppBondsCsv || o.averagesCsv) {
        if (o.anionSide) return usage("--opposing-bonds-csv and --averages-csv are for the cation side only");
        if (o.csv) return usage("--opposing-bonds-csv and --averages-csv cannot go with --csv");
        if (o.oppBondsCsv && o.averagesCsv) return usage("--opposing-bonds-csv and --averages-csv cannot go together");
        o.geometry = true;
    }
    if (o.bondLengths && !o.coordinationNumbers.empty())
        return usage("--bond-lengths and --cn cannot go together");
    if (o.csv && o.detailed && !o.geometry) return usage("--csv and --detailed cannot go together: the detailed report has no CSV form");
    if (o.files.empty() && o.filesFrom.empty()) return usage("no CIF file given");
    return r;
}

std::optional<std::string> ApplySettings(const Options& opt, Model& m)
{
    if (opt.maxR) {
        auto v = TryStrToFloat(*opt.maxR);
        if (!v) return std::string("Invalid Maximum coordination radius.");
        m.MaxR = static_cast<double>(*v);
        if (m.MaxR > 5.0) return std::string("Maximum coordination radius too high.");
    }
    if (opt.maxH) {
        auto v = TryStrToFloat(*opt.maxH);
        if (!v) return std::string("Invalid Hydrogen Coordination Radius");
        m.MaxH = static_cast<double>(*v);
    }
    if (opt.minDih) {
        auto v = TryStrToFloat(*opt.minDih);
        if (!v) return std::string("Invalid minimum dihedral angle.");
        m.MinDih = static_cast<double>(*v);
        if (m.MinDih < 150 || m.MinDih > 180) return std::string("Invalid minimum dihedral angle (150-180°)");
    }
    if (opt.maxSplitDist) {
        auto v = TryStrToFloat(*opt.maxSplitDist);
        if (!v) return std::string("Invalid maximum distance for split positions.");
        m.MaxSDist = static_cast<double>(*v);
        if (m.MaxSDist < 0.2 || m.MaxSDist > 1.5)
            return std::string("Invalid maximum distance for split positions (0.2-1.5)");
    }
    if (opt.zone) {
        // "auto", or three integers u,v,w.
        if (*opt.zone == "auto") {
            m.AutoZone = true;
        } else {
            std::array<int, 4> uvw{};
            std::string rest = *opt.zone;
            for (int k = 1; k <= 3; ++k) {
                const std::size_t comma = rest.find(',');
                const std::string part = k < 3 ? rest.substr(0, comma) : rest;
                if ((k < 3 && comma == std::string::npos) || (k == 3 && part.find(',') != std::string::npos))
                    return std::string("Invalid custom zone axis");
                auto v = TryStrToFloat(part);
                if (!v || *v != std::floor(*v) || part.find_first_of(".eE") != std::string::npos ||
                    std::fabs(*v) > 1e9)
                    return std::string("Invalid custom zone axis");
                uvw[static_cast<std::size_t>(k)] = static_cast<int>(*v);
                if (k < 3) rest = rest.substr(comma + 1);
            }
            m.AutoZone = false;
            m.CustomZone = uvw;
        }
    }
    if (opt.threshold) {
        auto v = TryStrToFloat(*opt.threshold);
        if (!v) return std::string("Invalid maximum ΔDj difference");
        m.Threshold = static_cast<double>(*v);
    }
    if (opt.mapdImprovement) {
        auto v = TryStrToFloat(*opt.mapdImprovement);
        if (!v) return std::string("Invalid MAPD improvement value");
        m.MAPDImprovement = static_cast<double>(*v);
    }
    if (opt.endIteration) m.EndItOption = *opt.endIteration;
    m.NearestLimit = opt.nearestLimit;
    m.ExZeroW = opt.excludeZeroWeight;
    m.NonIt = opt.nonIterated;
    m.ChardiIT = opt.chardi;
    m.ShowCations = !opt.anionSide;
    m.BVSParmFile = opt.bvsparm;
    m.StrictBVParameters = opt.strictBVParameters;
    if (opt.bondAngles) m.CalcBonDAngles = *opt.bondAngles;
    if (opt.oppBonds) m.CalcOppBonds = *opt.oppBonds;
    if (opt.dihedralAngles) m.CalcDihAngles = *opt.dihedralAngles;
    if (opt.interligand) m.CalcIntLigands = *opt.interligand;
    if (opt.centralDistances) m.CalcDistCentAtom = *opt.centralDistances;
    if (opt.averages123) m.Calc32Averages = *opt.averages123;
    if (opt.ob67) m.OB67 = *opt.ob67;
    return std::nullopt;
}

}  // namespace kavrin::cli
