// kavrin: the desktop program. Starts with no structure loaded, or with the
// CIF file named as the first argument.
#include <QApplication>
#include <QGuiApplication>
#include <QPoint>
#include <QRect>
#include <QScreen>
#include <QStringList>

#include "ui/main_window.hpp"

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("kavrin"));
    QApplication::setApplicationVersion(QStringLiteral("1.8"));

    kavrin::ui::MainWindow window;
    // Centred on the screen at its full size (at most 2560 x 1440), then
    // maximised where a window manager does that.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect available = screen->availableGeometry();
        const QSize size = available.size().boundedTo(window.maximumSize());
        window.resize(size);
        window.move(available.center() - QPoint(size.width() / 2, size.height() / 2));
    }
    window.showMaximized();
    const QStringList args = QApplication::arguments();
    if (args.size() > 1) window.OpenStructure(args.at(1));
    return QApplication::exec();
}
