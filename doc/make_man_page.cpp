// Writes the manual page of kavrin-cli at build time: the template with the
// release date, the version and the OPTIONS section made from the table
// that --help is made of.
//
//   kavrin-man-page TEMPLATE OUTPUT VERSION DATE
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "cli/option_table.hpp"

namespace {

void ReplaceAll(std::string& text, const std::string& placeholder, const std::string& value)
{
    for (std::size_t at = text.find(placeholder); at != std::string::npos;
         at = text.find(placeholder, at + value.size()))
        text.replace(at, placeholder.size(), value);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 5) {
        std::cerr << "usage: kavrin-man-page TEMPLATE OUTPUT VERSION DATE\n";
        return 1;
    }
    std::ifstream in(argv[1], std::ios::binary);
    std::ostringstream page;
    page << in.rdbuf();
    if (!in) {
        std::cerr << "kavrin-man-page: cannot read " << argv[1] << '\n';
        return 1;
    }
    std::string text = page.str();
    // The section replaces its whole line, which ends with its own newline.
    ReplaceAll(text, "@KAVRIN_CLI_OPTIONS@\n", kavrin::cli::ManPageOptions());
    ReplaceAll(text, "@KAVRIN_VERSION_TEXT@", argv[3]);
    ReplaceAll(text, "@KAVRIN_RELEASE_DATE@", argv[4]);
    std::ofstream out(argv[2], std::ios::binary);
    out << text;
    if (!out) {
        std::cerr << "kavrin-man-page: cannot write " << argv[2] << '\n';
        return 1;
    }
    return 0;
}
