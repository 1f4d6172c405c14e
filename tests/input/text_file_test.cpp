#include "input/text_file.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "model/messages.hpp"

namespace kavrin::test {
namespace {

namespace fs = std::filesystem;

// The message ReadTextLines ends with, or "" when it read the file.
std::string ReadMessage(const std::string& path)
{
    try {
        ReadTextLines(path);
    } catch (const CommandError& e) {
        return e.what();
    }
    return "";
}

// Only regular files are read: a directory, an endless device and a FIFO
// without a writer each end at once with one message, and a file above
// the size limit is refused before it is read (a sparse file: no disk).
TEST(TextFile, OnlyRegularFilesOfBoundedSizeAreRead)
{
    const fs::path dir = fs::temp_directory_path() / ("kavrin-text-file-" + std::to_string(getpid()));
    fs::create_directories(dir);
    const std::string fifo = (dir / "pipe.cif").string();
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::string huge = (dir / "huge.cif").string();
    std::ofstream(huge) << "data_x\n";
    fs::resize_file(huge, MaxTextFileBytes + 1);
    const std::string small = (dir / "small.cif").string();
    std::ofstream(small) << "data_x\n";
    fs::resize_file(small, MaxTextFileBytes / 1024);  // 1 MB of NUL bytes, read in one piece

    const std::string notRegular = ": it is not a regular file.";
    struct Case {
        std::string path, message;
    };
    std::vector<Case> cases = {
        {dir.string(), "Cannot open the file " + dir.string() + notRegular},
        {fifo, "Cannot open the file " + fifo + notRegular},
        {huge, "Cannot open the file " + huge + ": it is larger than 1 GB."},
        {(dir / "none.cif").string(), "Cannot open the file " + (dir / "none.cif").string() + "."},
        {small, ""},
    };
    if (fs::exists("/dev/zero")) cases.push_back({"/dev/zero", "Cannot open the file /dev/zero" + notRegular});
    for (const Case& c : cases) EXPECT_EQ(ReadMessage(c.path), c.message) << c.path;
    fs::remove_all(dir);
}

}  // namespace
}  // namespace kavrin::test
