#include "input/text_file.hpp"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>

#include "model/messages.hpp"

namespace kavrin {

namespace {

bool IsValidUtf8(const std::string& s)
{
    std::size_t i = 0;
    while (i < s.size()) {
        auto c = static_cast<unsigned char>(s[i]);
        std::size_t len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
        if (len == 0 || i + len > s.size()) return false;
        for (std::size_t k = 1; k < len; ++k)
            if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
        i += len;
    }
    return true;
}

void AppendUtf8(std::string& out, unsigned cp)
{
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Windows-1252 differs from Latin-1 in 0x80..0x9F, where CIF files written
// on Windows carry typographic quotes such as the right single quotation mark.
std::string FromWindows1252(const std::string& s)
{
    static const unsigned high[32] = {
        0x20AC, 0x81,   0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
        0x2039, 0x0152, 0x8D,   0x017D, 0x8F,   0x90,   0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
        0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x9D,   0x017E, 0x0178};
    std::string out;
    for (char ch : s) {
        auto c = static_cast<unsigned char>(ch);
        AppendUtf8(out, c >= 0x80 && c < 0xA0 ? high[c - 0x80] : c);
    }
    return out;
}

}  // namespace

std::vector<std::string> SplitTextLines(const std::string& bytes)
{
    std::string text = bytes;
    if (text.compare(0, 3, "\xEF\xBB\xBF") == 0) text.erase(0, 3);
    if (!IsValidUtf8(text)) text = FromWindows1252(text);
    std::vector<std::string> lines;
    std::string line;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char ch = text[i];
        if (ch == '\r' || ch == '\n') {
            lines.push_back(line);
            line.clear();
            if (ch == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else {
            line += ch;
        }
    }
    if (!line.empty()) lines.push_back(line);
    return lines;
}

std::vector<std::string> ReadTextLines(const std::string& path)
{
    namespace fs = std::filesystem;
    // Only a regular file has an end: a directory cannot be read as text,
    // /dev/zero would be read until memory runs out, and opening a FIFO
    // waits for a writer that may never come.
    std::error_code ec;
    const fs::file_status status = fs::status(path, ec);
    if (!fs::exists(status)) Fail("Cannot open the file " + path + ".");
    if (!fs::is_regular_file(status)) Fail("Cannot open the file " + path + ": it is not a regular file.");
    const std::string tooLarge = "Cannot open the file " + path + ": it is larger than " +
                                 std::to_string(MaxTextFileBytes >> 30) + " GB.";
    const std::uintmax_t size = fs::file_size(path, ec);
    if (!ec && size > MaxTextFileBytes) Fail(tooLarge);

    std::ifstream in(path, std::ios::binary);
    if (!in.is_open()) Fail("Cannot open the file " + path + ".");
    // Read in blocks, so a file that grows while it is read (or reports no
    // size) still stops at the limit.
    std::string bytes;
    if (!ec) bytes.reserve(static_cast<std::size_t>(size));
    constexpr std::size_t BlockBytes = std::size_t{1} << 16;
    const auto block = std::make_unique_for_overwrite<char[]>(BlockBytes);
    while (in) {
        in.read(block.get(), static_cast<std::streamsize>(BlockBytes));
        bytes.append(block.get(), static_cast<std::size_t>(in.gcount()));
        if (bytes.size() > MaxTextFileBytes) Fail(tooLarge);
    }
    if (in.bad()) Fail("Cannot read the file " + path + ".");
    return SplitTextLines(bytes);
}

}  // namespace kavrin
