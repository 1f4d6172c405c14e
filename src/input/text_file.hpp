// Reading a text file as lines of UTF-8, whatever the line ends (LF, CR LF,
// CR) and whether it is UTF-8 (with or without byte-order mark) or a
// single-byte Western text (Latin-1 / Windows-1252).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kavrin {

// The lines of a text held in memory, decoded as above.
std::vector<std::string> SplitTextLines(const std::string& bytes);

// Files above this size are refused; no structure or table comes near it.
constexpr std::uintmax_t MaxTextFileBytes = std::uintmax_t{1} << 30;

// The lines of a file; a file that cannot be read, is no regular file
// (a directory, a device, a FIFO) or is larger than MaxTextFileBytes ends
// the command with a message naming it.
std::vector<std::string> ReadTextLines(const std::string& path);

}  // namespace kavrin
