/*
 * Turns report lines into bytes in two ways: for files, a UTF-8 byte-order mark and CR LF line
 * ends; for a terminal or pipe, bare LF with no mark. WriteLinesFile writes the file form.
 */
#include "reports/text_output.hpp"

#include <fstream>

#include "model/messages.hpp"

namespace kavrin {

std::string FileBytes(const std::vector<std::string>& lines)
{
    std::string out = "\xEF\xBB\xBF";
    for (const auto& line : lines) out += line + "\r\n";
    return out;
}

std::string StreamBytes(const std::vector<std::string>& lines)
{
    std::string out;
    for (const auto& line : lines) out += line + "\n";
    return out;
}

void WriteLinesFile(const std::string& path, const std::vector<std::string>& lines)
{
    const std::string bytes = FileBytes(lines);
    // Binary mode writes the CR LF ends exactly as built.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (out) out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (out) out.close();
    if (!out) Fail("Cannot write the file " + path + ".");
}

}  // namespace kavrin
