#pragma once

// The real main screen on a fresh Documents folder, settings file, protocol database and user
// defaults, offscreen at 1920 points wide; screenshots go into the build folder.

#include "app/control/MainScreenState.h"
#include "app/control/zkCatalystWindowControl.h"
#include "app/settings/SettingsViewController.h"
#include "app/shell/ViewController.h"
#include "libs/stagora/ProtocolDBManager.h"
#include "tests/app/records/RecordsTestSupport.h"
#include "tests/support/QtApp.h"
#include "tests/support/TempDefaults.h"
#include "tests/support/TempDocuments.h"
#include "tests/support/UserInput.h"

#include <QApplication>
#include <QDir>
#include <QMessageBox>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace corvana::test {

inline constexpr int kScreenWidth = 1920;

// Closes what a test left open: alerts, dialogs, pop-overs.
inline void closeTopLevels()
{
    // A message box may refuse a close; a reject always hides it.
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (!w->isVisible())
            continue;
        if (auto* dialog = qobject_cast<QDialog*>(w))
            dialog->reject();
        else if (w->windowType() == Qt::Popup)
            w->close();
    }
}

// A loopback port that was free a moment ago: no print service answers there, even when one runs
// on the real port of this machine.
inline quint16 silentPrintPort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

// The visible alert's text, or empty.
inline QString visibleAlert()
{
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible())
            return box->text();
    }
    return {};
}

inline void saveScreenshot(QWidget* widget, const QString& name)
{
    QDir().mkpath(QStringLiteral("screenshots"));
    widget->grab().save(QStringLiteral("screenshots/") + name + QStringLiteral(".png"));
}

// A user's click in the middle of the widget, which must be on screen and enabled.
inline void click(QWidget* widget)
{
    ASSERT_NE(widget, nullptr);
    ASSERT_TRUE(widget->isVisible() && widget->isEnabled()) << widget->metaObject()->className();
    QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
}

// The records fixture gives each test an empty store and patients a test can be made for.
class ShellTest : public Records
{
protected:
    ShellTest()
    {
        qtApp();
        QApplication::setOrganizationName(QStringLiteral("CorvanaTest"));
        QApplication::setApplicationName(QStringLiteral("CorvanaTest"));
        ProtocolDBManager::share().initDataBase();
    }
    ~ShellTest() override
    {
        closeTopLevels();
        screen_.reset();
        zkCatalystWindowControl::controlEnable(true);
    }

    SettingsViewController& settings()
    {
        if (!settings_)
            settings_ = std::make_unique<SettingsViewController>(
                std::make_unique<SettingsStore>(docs.filePath(QString::fromLatin1(SettingsStore::kFileName)),
                                                QStringList{QStringLiteral(":/settings_default.plist")}),
                float(screenWidth / ViewController::kCanvasWidth));
        return *settings_;
    }

    ViewController& screen()
    {
        if (!screen_) {
            screen_ = std::make_unique<ViewController>(screenWidth, settings(), ProtocolDBManager::share());
            screen_->show();
        }
        return *screen_;
    }

    // The window's width in points; set before the settings or the screen are first asked for.
    int screenWidth = kScreenWidth;
    TempDocuments docs;
    TempDefaults defaults;
    std::unique_ptr<SettingsViewController> settings_;
    std::unique_ptr<ViewController> screen_;
};

} // namespace corvana::test
