#include "tests/support/QtApp.h"

#include <QApplication>

namespace corvana::test {

QApplication& qtApp()
{
    static int argc = 1;
    static char name[] = "corvana-tests";
    static char* argv[] = {name, nullptr};
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication app(argc, argv);
    return app;
}

} // namespace corvana::test
