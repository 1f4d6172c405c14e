// The manual page and --help list the same options, and both list every
// option the parser takes.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "support/cli_run.hpp"

namespace kavrin::test {
namespace {

namespace fs = std::filesystem;

std::string HelpText()
{
    std::string text;
    FILE* pipe = popen(("'" + std::string(KAVRIN_CLI) + "' --help").c_str(), "r");
    if (!pipe) return text;
    char buffer[4096];
    for (std::size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) text.append(buffer, n);
    pclose(pipe);
    return text;
}

std::set<std::string> Matches(const std::string& text, const std::regex& pattern)
{
    std::set<std::string> found;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), pattern); it != std::sregex_iterator(); ++it)
        found.insert((*it)[1]);
    return found;
}

// The build writes the page beside kavrin-cli when it has the install rules.
fs::path ManPage() { return fs::path(KAVRIN_CLI).parent_path() / "generated" / "kavrin-cli.1"; }

TEST(ManPage, ListsEveryOptionOfHelp)
{
    if (!fs::exists(ManPage())) GTEST_SKIP() << "no manual page: built without the install rules (KAVRIN_INSTALL)";
    std::string page = Slurp(ManPage());
    // The option lines of --help: "  --name ..." and "  -h, --help".
    const std::set<std::string> help = Matches(HelpText(), std::regex(R"((?:^|\n)  (?:-\w, )?(--[a-z0-9-]+))"));
    ASSERT_GT(help.size(), 40u);
    // The tags of the page: "\fB\-\-name\fR", hyphens written as \-.
    page = std::regex_replace(page, std::regex(R"(\\-)"), "-");
    const std::set<std::string> man = Matches(page, std::regex(R"(\n(?:\\fB-\w\\fR, )?\\fB(--[a-z0-9-]+)\\fR)"));
    EXPECT_EQ(man, help);
    EXPECT_NE(page.find("\n\\fIDIRECTORY\\fR\n"), std::string::npos);
    EXPECT_EQ(page.find('@'), std::string::npos) << "a placeholder left";
}

TEST(ManPage, HelpListsEveryOptionTheParserTakes)
{
    const std::string parser = Slurp(fs::path(KAVRIN_SOURCE_DIR) / "src" / "cli" / "options.cpp");
    std::set<std::string> taken = Matches(parser, std::regex(R"(arg == "(--[a-z0-9-]+)\")"));
    ASSERT_GT(taken.size(), 40u);
    const std::set<std::string> help = Matches(HelpText(), std::regex(R"((?:^|\n)  (?:-\w, )?(--[a-z0-9-]+))"));
    for (const std::string& option : taken) EXPECT_TRUE(help.count(option)) << option << " is missing from --help";
}

}  // namespace
}  // namespace kavrin::test
