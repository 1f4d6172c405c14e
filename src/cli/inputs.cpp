/*
 * Turns the names given on the command line and in a list file into the ordered list of files to
 * analyse. Directories are expanded recursively into their .cif files; any other name is kept as
 * it is. Problems are collected as messages instead of stopping the run.
 */
#include "cli/inputs.hpp"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iostream>

namespace kavrin::cli {

namespace {

namespace fs = std::filesystem;

bool IsCifFile(const fs::directory_entry& e)
{
    std::error_code ec;
    if (!e.is_regular_file(ec)) return false;
    std::string ext = e.path().extension().string();
    // Lower-cased so that ".CIF" and ".Cif" also match.
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return ext == ".cif";
}

void Add(Inputs& in, const std::string& name)
{
    std::error_code ec;
    // Anything that is not a directory goes in unchecked, including a path that does not exist.
    if (!fs::is_directory(name, ec)) {
        in.files.push_back(name);
        return;
    }
    std::vector<std::string> found;
    // An error stops the walk through error_code without throwing, and the files found so far are
    // kept; unreadable subdirectories are skipped.
    for (fs::recursive_directory_iterator it(name, fs::directory_options::skip_permission_denied, ec), end;
         !ec && it != end; it.increment(ec))
        if (IsCifFile(*it)) found.push_back(it->path().string());
    if (found.empty()) {
        in.problems.push_back("No CIF files in " + name + ".");
        return;
    }
    // Only the files of one directory are sorted; the names themselves keep the order in which
    // they were given.
    std::sort(found.begin(), found.end());
    in.files.insert(in.files.end(), found.begin(), found.end());
}

void AddLines(Inputs& in, std::istream& list)
{
    std::string line;
    while (std::getline(list, line)) {
        // Lines ending in CRLF lose the '\r'.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // Lines of blanks and tabs only are skipped; other lines are not trimmed.
        if (line.find_first_not_of(" \t") == std::string::npos) continue;
        Add(in, line);
    }
}

}  // namespace

Inputs CollectInputs(const std::vector<std::string>& names, const std::string& listFile)
{
    Inputs in;
    for (const std::string& name : names) Add(in, name);
    if (listFile == "-") {
        AddLines(in, std::cin);
    } else if (!listFile.empty()) {
        std::ifstream list(listFile);
        if (!list)
            in.problems.push_back("Cannot open the file " + listFile + ".");
        else
            AddLines(in, list);
    }
    return in;
}

}  // namespace kavrin::cli
