// The options of kavrin-cli in one table (option_table.cpp): the --help text
// and the OPTIONS section of the manual page are both made from it, so
// neither can list an option the other lacks. The parser (options.cpp)
// reads the options themselves.
#pragma once

#include <string>

namespace kavrin::cli {

// The whole --help text.
const std::string& UsageText();

// The OPTIONS section of the manual page, in roff: a subsection per heading,
// a tagged paragraph per option. The build writes it into the page.
std::string ManPageOptions();

}  // namespace kavrin::cli
