/*
 * Finds the installed parameter file by checking fixed paths relative to the executable's
 * directory.
 */
#include "ui/parameter_file.hpp"

#include <filesystem>

#include <QCoreApplication>

namespace kavrin::ui {

std::string InstalledParameterFile()
{
    namespace fs = std::filesystem;
    const fs::path dir = QCoreApplication::applicationDirPath().toStdString();
    std::error_code ec;
    // The error code keeps failed checks from throwing; the first regular file in list order wins.
    for (const fs::path& p : {dir / "data" / "bvsparm.cif", dir / ".." / "data" / "bvsparm.cif",
                              dir / ".." / "share" / "kavrin" / "bvsparm.cif"})
        if (fs::is_regular_file(p, ec)) return fs::weakly_canonical(p, ec).string();
    return {};
}

}  // namespace kavrin::ui
