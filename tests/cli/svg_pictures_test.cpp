// kavrin-cli --svg DIR: one picture per central atom of the side shown.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/cli_run.hpp"

namespace kavrin::test {
namespace {

namespace fs = std::filesystem;

std::size_t Count(const std::string& text, const std::string& what)
{
    std::size_t n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

class SvgPictures : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir_ = fs::temp_directory_path() / ("kavrin-svg-test-" + std::string(::testing::UnitTest::GetInstance()
                                                                                  ->current_test_info()
                                                                                  ->name()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    int Run(const std::string& args, std::string* err = nullptr)
    {
        const fs::path errFile = dir_ / "stderr.txt";
        const std::string cmd =
            std::string("'") + KAVRIN_CLI + "' " + args + " >/dev/null 2>'" + errFile.string() + "' </dev/null";
        const int raw = std::system(cmd.c_str());
        if (err) *err = Slurp(errFile);
        fs::remove(errFile);
        return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    }

    std::vector<std::string> Files(const fs::path& dir) const
    {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    fs::path dir_;
};

TEST_F(SvgPictures, OnePicturePerCentralAtomOfTheSideWithTheGeometryFaces)
{
    const std::string rutile = "'" + std::string(KAVRIN_SOURCE_DIR) + "/examples/rutile.cif'";
    struct Case {
        std::string args;
        std::vector<std::string> files;
        std::size_t polygons, circles;
    };
    const std::vector<Case> cases = {
        // Ti in its octahedron; O in its triangle of Ti, which bounds no solid.
        {"--max-r 2.5", {"rutile-Ti1.svg"}, 8, 7},
        {"--max-r 2.5 --side anion", {"rutile-O1.svg"}, 0, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        const fs::path out = dir_ / "pictures";
        fs::remove_all(out);
        std::string err;
        EXPECT_EQ(Run(c.args + " --svg '" + out.string() + "' " + rutile, &err), 0);
        EXPECT_EQ(err, "");
        ASSERT_EQ(Files(out), c.files);
        const std::string svg = Slurp(out / c.files[0]);
        EXPECT_EQ(svg.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg ", 0), 0u);
        EXPECT_EQ(svg.substr(svg.size() - 7), "</svg>\n");
        EXPECT_EQ(Count(svg, "<polygon"), c.polygons);
        EXPECT_EQ(Count(svg, "<circle"), c.circles);
        EXPECT_EQ(Count(svg, "<text"), c.circles) << "labels on";
    }
    // The same run writes the same bytes: a fixed view, no clock, no locale.
    const fs::path a = dir_ / "a", b = dir_ / "b";
    ASSERT_EQ(Run("--svg '" + a.string() + "' " + rutile), 0);
    ASSERT_EQ(Run("--svg '" + b.string() + "' " + rutile), 0);
    EXPECT_EQ(Slurp(a / "rutile-Ti1.svg"), Slurp(b / "rutile-Ti1.svg"));
}

// The bonded polyhedron by default, as the desktop program draws it; every
// ligand inside the radius with --svg-all-ligands. Rutile's Ti within 4 Å:
// six oxygens bonded (eight triangles), eight more of no weight dashed
// either way; all fourteen make eight four-cornered faces, four of them
// lying inside the hull of the others.
TEST_F(SvgPictures, BondedPolyhedronByDefaultAllLigandsOnRequest)
{
    const std::string rutile = "'" + std::string(KAVRIN_SOURCE_DIR) + "/examples/rutile.cif'";
    struct Case {
        std::string args;
        std::size_t polygons, polygonCorners;
    };
    const std::vector<Case> cases = {
        {"", 8, 24},
        {"--svg-all-ligands", 8, 32},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        const fs::path out = dir_ / "pictures";
        fs::remove_all(out);
        ASSERT_EQ(Run(c.args + " --svg '" + out.string() + "' " + rutile), 0);
        const std::string svg = Slurp(out / "rutile-Ti1.svg");
        EXPECT_EQ(Count(svg, "<polygon"), c.polygons);
        // Corners of all faces together: "x,y" pairs in the points lists.
        std::size_t corners = 0;
        for (std::size_t at = svg.find("<polygon points=\""); at != std::string::npos;
             at = svg.find("<polygon points=\"", at + 1))
            corners += Count(svg.substr(at, svg.find('"', at + 17) - at), ",");
        EXPECT_EQ(corners, c.polygonCorners);
        EXPECT_EQ(Count(svg, "<circle"), 15u);
        EXPECT_EQ(Count(svg, "stroke-dasharray"), 8u);
    }
    std::string err;
    EXPECT_EQ(Run("--svg-all-ligands " + rutile, &err), 1);
    EXPECT_NE(err.find("--svg-all-ligands goes with --svg DIR"), std::string::npos) << err;
}

TEST_F(SvgPictures, MissingDirectoryAndUnwritableFiles)
{
    std::string err;
    EXPECT_EQ(Run("--svg", &err), 1);
    EXPECT_NE(err.find("--svg needs a value"), std::string::npos) << err;
    // A file where the directory should be: the write fails with its path.
    const fs::path blocker = dir_ / "file";
    std::ofstream(blocker) << "x";
    EXPECT_EQ(Run("--svg '" + blocker.string() + "' '" + std::string(KAVRIN_SOURCE_DIR) + "/examples/rutile.cif'",
                  &err),
              2);
    EXPECT_NE(err.find("Cannot write the file " + (blocker / "rutile-Ti1.svg").string()), std::string::npos) << err;
}

}  // namespace
}  // namespace kavrin::test
