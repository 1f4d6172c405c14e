// Turning a report (a list of lines) into bytes. Files are UTF-8 with a
// byte-order mark and CR LF line ends, so spreadsheet programs and editors
// on every platform read the "Å" and "Δ" of the reports correctly.
#pragma once

#include <string>
#include <vector>

namespace kavrin {

// Byte-order mark followed by every line ended by "\r\n".
std::string FileBytes(const std::vector<std::string>& lines);
// Every line ended by "\n", no byte-order mark: a report printed to a
// terminal or a pipe.
std::string StreamBytes(const std::vector<std::string>& lines);

// Writes FileBytes(lines) to path, replacing an existing file. A file that
// cannot be written ends the command with "Cannot write the file <path>.".
void WriteLinesFile(const std::string& path, const std::vector<std::string>& lines);

}  // namespace kavrin
