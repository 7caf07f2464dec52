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
    // Never destroyed: Qt tears down some of its own statics (the default pointer device)
    // before a static QApplication would go, and its destructor would touch them at exit.
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

} // namespace corvana::test
