// Command-line options of kavrin-cli and their checks.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "model/model.hpp"

namespace kavrin::cli {

struct Options {
    bool table = false;        // print the atom-site table only
    bool anionSide = false;    // --side anion
    bool csv = false;          // the CSV file instead of the text report
    bool detailed = false;     // the detailed report instead of the summary
    bool omitZeroWeight = false;  // detailed report without zero-weight bonds
    bool geometry = false;     // the coordination-geometry run and its reports
    bool oppBondsCsv = false;  // the opposing-bonds CSV file instead of a report
    bool averagesCsv = false;  // the 123-45 averages CSV file instead of a report
    bool json = false;         // one JSON object per structure instead of a report

    // Geometry settings; unset ones keep the model's initial values.
    std::optional<bool> bondAngles, oppBonds, dihedralAngles, interligand, centralDistances, averages123, ob67;
    std::optional<std::string> zone;  // "auto" or "U,V,W"
    std::string outDir;        // write files here instead of printing
    std::string svgDir;        // --svg DIR: a picture per polyhedron instead of a report
    bool svgAllLigands = false;  // the pictures' corners: every ligand, not the bonded ones
    std::string bvsparm;       // --bvsparm FILE
    std::string block;         // --block NAME: only this data block of each file
    bool strictBVParameters = false;  // exact table keys only
    bool assignOxidationNumbers = true;  // --no-assign turns it off
    std::vector<std::pair<std::string, double>> oxidationNumbers;  // --ox NAME=N: label or element

    // Calculation settings given on the command line, as typed.
    std::optional<std::string> maxR, maxH, threshold, mapdImprovement, minDih, maxSplitDist;
    std::optional<IterationStop> endIteration;
    bool nearestLimit = false;
    bool excludeZeroWeight = false;
    bool nonIterated = false;
    bool chardi = false;

    // Coordination thresholds: a file of maximum bond lengths per element
    // pair, or coordination numbers of named central atoms (in the order
    // given); the two exclude each other.
    std::optional<std::string> bondLengths;
    std::vector<std::pair<std::string, int>> coordinationNumbers;

    std::vector<std::string> files;  // files and directories, as given
    std::string filesFrom;           // --files-from LIST ("-": standard input)
    std::string sitesCsv;            // --sites-csv FILE: one row per central atom of both sides
    bool progress = false;           // --progress: progress lines also when stderr is no terminal
    bool quiet = false;              // --quiet: no progress, no warnings
    std::optional<unsigned> jobs;    // --jobs N: structures analysed at a time (default: the cores)
};

// What parsing the command line asks for.
struct ParseResult {
    enum class Action { Run, Help, Version, UsageError } action = Action::Run;
    std::string error;  // for UsageError
    Options options;
};

ParseResult ParseArguments(const std::vector<std::string>& args);

// Applies the settings to a freshly opened model, checking them in the
// order of the settings dialog and by the same ranges (CheckSetting).
// Returns the message for the first value that is refused, or nothing.
std::optional<std::string> ApplySettings(const Options& opt, Model& m);

}  // namespace kavrin::cli
