#include "app/shell/AppDelegate.h"
#include "platform/documents/DocumentsFolder.h"

#include <QApplication>
#include <QFileInfo>
#include <QMainWindow>
#include <QScreen>

#include <cstdio>
#include <cstdlib>

namespace {

bool displayAvailable()
{
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
        const char* value = std::getenv(name);
        if (value && *value)
            return true;
    }
    return false;
}

// As wide as the screen allows while the whole window, menu bar included, stays on it.
int windowWidth(const QScreen* screen)
{
    constexpr int kMenuAllowance = 40;
    const QRect available = screen ? screen->availableGeometry() : QRect(0, 0, 1280, 800);
    return std::min(available.width(), (available.height() - kMenuAllowance) * 16 / 9);
}

} // namespace

int main(int argc, char* argv[])
{
    if (!displayAvailable()) {
        std::fputs("Corvana needs a display: none is set (DISPLAY, WAYLAND_DISPLAY); run it under a virtual one "
                   "with `xvfb-run -a build/bin/Corvana`.\n",
                   stderr);
        return EXIT_FAILURE;
    }
    corvana::keepNewFilesPrivate();
    QApplication application(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Corvana"));
    QApplication::setApplicationName(QStringLiteral("Corvana"));

    corvana::AppDelegate delegate;
    if (!delegate.launch(QApplication::applicationDirPath(), windowWidth(QApplication::primaryScreen())))
        return delegate.refuseLaunch();
    delegate.window()->show();
    delegate.startDemo();
    for (const QString& path : QApplication::arguments().mid(1)) {
        if (QFileInfo(path).isFile())
            delegate.openFile(path);
    }
    const int status = QApplication::exec();
    delegate.stopDemo();
    return status;
}
