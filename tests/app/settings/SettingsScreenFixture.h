#pragma once

// The whole settings screen on a fresh settings file and protocol database, at half scale, for
// a main screen whose state a test chooses and which notes what it hears and when.

#include "app/settings/SettingsMainScreen.h"
#include "app/settings/SettingsViewController.h"
#include "app/settings/SettingsViewControllerDelegate.h"
#include "libs/stagora/ProtocolDBManager.h"
#include "platform/plist/PropertyList.h"
#include "tests/app/settings/SettingsFixture.h"
#include "tests/support/QtApp.h"
#include "tests/support/TempDocuments.h"

#include <QApplication>
#include <QMessageBox>
#include <QMouseEvent>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace corvana::test {

// Stands in for the main screen controller: a state, and a note of each call with the
// dictionary and the settings file as they were at that moment.
class ListeningMainScreen : public SettingsMainScreen, public SettingsViewControllerDelegate
{
public:
    struct Heard
    {
        QString call;
        QVariantMap dictionary;
        QVariantMap file;
    };

    int currentState() const override { return state; }
    void reloadUnitSettings() override { note(QStringLiteral("reloadUnitSettings")); }
    void runningProtocolChangeTo(const QString& name) override { note(QStringLiteral("runningProtocolChangeTo ") + name); }
    void filterChanged() override { note(QStringLiteral("filterChanged")); }
    void deviceChanged() override { note(QStringLiteral("deviceChanged")); }

    QStringList calls() const
    {
        QStringList names;
        for (const Heard& h : heard)
            names << h.call;
        return names;
    }
    const Heard* find(const QString& prefix) const
    {
        for (const Heard& h : heard) {
            if (h.call.startsWith(prefix))
                return &h;
        }
        return nullptr;
    }

    int state = Home;
    const SettingsViewController* screen = nullptr;
    QString filePath;
    std::vector<Heard> heard;

private:
    void note(const QString& call)
    {
        heard.push_back({call, screen->settingsDictionary(), PropertyList::readFile(filePath).toMap()});
    }
};

class SettingsScreenTest : public testing::Test
{
protected:
    SettingsScreenTest()
    {
        qtApp();
        ProtocolDBManager::share().initDataBase();
    }
    ~SettingsScreenTest() override
    {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (qobject_cast<QMessageBox*>(w))
                w->close();
        }
    }

    // Made on first use from the settings folder, with the given default settings.
    SettingsViewController& screen(const QStringList& seeds = {QStringLiteral(":/settings_default.plist")})
    {
        if (!screen_) {
            screen_ = std::make_unique<SettingsViewController>(folder.open(seeds), kScale);
            screen_->setMainScreen(&main);
            screen_->setDelegate(&main);
            main.screen = screen_.get();
            main.filePath = screen_->store().path();
        }
        return *screen_;
    }
    // Shows the screen as the main screen presents it in that state.
    SettingsViewController& open(int state)
    {
        main.state = state;
        screen().show();
        return *screen_;
    }
    QVariant stored(const char* key) const { return screen_->store().value(QString::fromLatin1(key)); }

    TempDocuments docs;
    SettingsFolder folder;
    ListeningMainScreen main;
    std::unique_ptr<SettingsViewController> screen_;
};

// A user's click at that point of the widget.
inline void clickAt(QWidget* widget, const QPointF& at)
{
    QMouseEvent press(QEvent::MouseButtonPress, at, widget->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(widget, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, widget->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(widget, &release);
}

// A user's click in the middle of the widget.
inline void click(QWidget* widget)
{
    clickAt(widget, QRectF(widget->rect()).center());
}

} // namespace corvana::test
