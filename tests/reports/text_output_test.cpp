/*
 * Tests the two byte forms of report lines and the file writer. FileBytes prefixes the UTF-8
 * byte-order mark and ends each line with CRLF. StreamBytes ends each line with LF only and adds
 * no mark. WriteLinesFile writes the file form, truncating any existing file, and throws
 * CommandError with a fixed message when the path cannot be written.
 */
#include "reports/text_output.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "model/messages.hpp"

namespace kavrin {
namespace {

std::string ReadBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

TEST(TextOutput, FileAndStreamBytes)
{
    struct Case {
        std::vector<std::string> lines;
        std::string file, stream;
    };
    const std::vector<Case> cases = {
        {{}, "\xEF\xBB\xBF", ""},
        {{"  a: 5.4307", "2.5 Å", " ", "", "\t"},
         "\xEF\xBB\xBF  a: 5.4307\r\n2.5 \xC3\x85\r\n \r\n\r\n\t\r\n",
         "  a: 5.4307\n2.5 \xC3\x85\n \n\n\t\n"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FileBytes(c.lines), c.file);
        EXPECT_EQ(StreamBytes(c.lines), c.stream);
    }
}

TEST(TextOutput, WriteLinesFileReplacesALongerFile)
{
    const auto path = std::filesystem::temp_directory_path() / "kavrin_text_output_test.out";
    // The existing 1000 bytes are far longer than the new content, so any leftover byte would show
    // after the written lines.
    std::ofstream(path, std::ios::binary) << std::string(1000, 'x');
    WriteLinesFile(path.string(), {"  Elapsed time: 0.123 seconds", " "});
    EXPECT_EQ(ReadBytes(path), "\xEF\xBB\xBF  Elapsed time: 0.123 seconds\r\n \r\n");
    std::filesystem::remove(path);
}

TEST(TextOutput, UnwritablePathEndsTheCommand)
{
    const auto dir = std::filesystem::temp_directory_path();
    const std::vector<std::string> paths = {
        (dir / "kavrin_no_such_directory" / "x.out").string(),
        dir.string(),  // a directory
    };
    for (const auto& path : paths) {
        try {
            WriteLinesFile(path, {"x"});
            ADD_FAILURE() << "no error for " << path;
        } catch (const CommandError& e) {
            EXPECT_EQ(std::string(e.what()), "Cannot write the file " + path + ".");
        }
    }
}

}  // namespace
}  // namespace kavrin
