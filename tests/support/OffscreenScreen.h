#pragma once

// The screen the test program's QApplication is made on, of the size a test asks for: the
// program sizes its windows from the screen they open on. Kept to this header: gtest in a support
// source would link a second copy of gtest into the support library.

#include "tests/support/QtApp.h"

#include <QApplication>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QScreen>
#include <QSize>
#include <QTemporaryFile>

#include <gtest/gtest.h>

namespace corvana::test {

// A fixture names it as its first base, so the screen is chosen before another base makes the
// application. A process has one application and so one screen: ctest runs each test in a
// process of its own.
class OffscreenScreen
{
protected:
    explicit OffscreenScreen(const QSize& size)
    {
        // Another platform keeps its own screens.
        const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
        if (!QCoreApplication::instance() && (platform.isEmpty() || platform == "offscreen"))
            makeApplication(size);
        const QSize made = qtApp().primaryScreen()->geometry().size();
        EXPECT_TRUE(made == size) << "the application runs on a screen of " << made.width() << "x" << made.height()
                                  << ", not " << size.width() << "x" << size.height()
                                  << ": a process has one screen, so run each size in a process of its own";
    }

private:
    // The offscreen platform reads its screens from this file when the application is made. The
    // choice is this process's own: children get the plain platform.
    static void makeApplication(const QSize& size)
    {
        QTemporaryFile config(QDir::temp().filePath(QStringLiteral("corvana-screen-XXXXXX.json")));
        if (!config.open() || config.write(screens(size)) <= 0 || !config.flush()) {
            ADD_FAILURE() << "cannot write the screen's config " << config.fileName().toStdString();
            return;
        }
        qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + config.fileName().toUtf8());
        qtApp();
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }

    static QByteArray screens(const QSize& size)
    {
        const QJsonObject screen{{QStringLiteral("name"), QStringLiteral("%1x%2").arg(size.width()).arg(size.height())},
                                 {QStringLiteral("x"), 0},
                                 {QStringLiteral("y"), 0},
                                 {QStringLiteral("width"), size.width()},
                                 {QStringLiteral("height"), size.height()},
                                 {QStringLiteral("logicalDpi"), 96},
                                 {QStringLiteral("logicalBaseDpi"), 96},
                                 {QStringLiteral("dpr"), 1}};
        return QJsonDocument(QJsonObject{{QStringLiteral("screens"), QJsonArray{screen}}}).toJson();
    }
};

} // namespace corvana::test
