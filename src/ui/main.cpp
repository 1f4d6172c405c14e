// kavrin: the desktop program. Starts with no structure loaded, or with the
// CIF file named as the first argument; --help and --version answer on the
// terminal without opening a window.
#include <algorithm>
#include <cstring>
#include <exception>
#include <iostream>

#include <QApplication>
#include <QGuiApplication>
#include <QIcon>
#include <QMessageBox>
#include <QPoint>
#include <QRect>
#include <QScreen>
#include <QStringList>

#include "model/version.hpp"
#include "ui/dialogs.hpp"
#include "ui/main_window.hpp"
#include "ui/picture_dock.hpp"

namespace {

constexpr char HelpText[] =
    "Usage: kavrin [FILE.cif]\n"
    "\n"
    "Kavrin calculates charge distributions and bond valence sums in crystal\n"
    "structures. Starts the desktop program, with the structure of FILE.cif\n"
    "loaded when a file is given.\n"
    "\n"
    "  -h, --help     show this text\n"
    "  --version      show the version\n"
    "\n"
    "The same calculations run without a window in kavrin-cli (kavrin-cli --help).\n";

// The last safety net: an exception that escapes an event handler (every
// command of the window catches its own) is shown instead of ending the
// program with the user's work.
class Application : public QApplication {
public:
    using QApplication::QApplication;

    bool notify(QObject* receiver, QEvent* event) override
    {
        try {
            return QApplication::notify(receiver, event);
        } catch (const std::exception& e) {
            Report(QString::fromUtf8(e.what()));
        } catch (...) {
            Report(QStringLiteral("An unexpected error."));
        }
        return false;
    }

private:
    static void Report(const QString& what)
    {
        QMessageBox::critical(activeWindow(), QString::fromUtf8(kavrin::ui::ApplicationTitle),
                              QStringLiteral("The action ended unexpectedly: %1").arg(what));
    }
};

}  // namespace

int main(int argc, char** argv)
{
    // Answered before QApplication exists, so they work without a display.
    // Everything else, Qt's own options included, goes to Qt as before.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--") == 0) break;
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::cout << HelpText;
            return 0;
        }
        if (std::strcmp(argv[i], "--version") == 0) {
            std::cout << "kavrin " << kavrin::VersionText << '\n';
            return 0;
        }
    }

    Application app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("kavrin"));
    QApplication::setOrganizationName(QStringLiteral("kavrin"));
    QApplication::setApplicationVersion(QString::fromUtf8(kavrin::VersionText));
    QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("kavrin")));

    kavrin::ui::MainWindow window;
    // Where the last session left it; the first time maximised on the
    // screen, centred at the screen's size where no window manager
    // maximises.
    if (window.RestoreSession()) {
        window.show();
    } else {
        if (const QScreen* screen = QGuiApplication::primaryScreen()) {
            const QRect available = screen->availableGeometry();
            window.resize(available.size());
            window.move(available.topLeft());
            // The pictures take a third of a large screen, what they need
            // of a small one.
            window.resizeDocks({&window.Pictures()}, {std::max(440, available.width() * 3 / 10)}, Qt::Horizontal);
        }
        window.showMaximized();
    }
    QStringList args = QApplication::arguments();
    if (args.size() > 1 && args.at(1) == QStringLiteral("--")) args.removeAt(1);
    if (args.size() > 1) window.OpenStructure(args.at(1));
    return QApplication::exec();
}
