#include "app/settings/UISettingsSpO2TestViewController.h"

#include "ecgtools/controls/UIStandardButton.h"
#include "ecgtools/controls/UIStandardLabel.h"
#include "tests/app/settings/DeviceScreenFixture.h"

#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

namespace corvana {
namespace {

using namespace test;

class SpO2TestScreen : public DeviceScreenTest
{
protected:
    SpO2TestScreen() { poll(); }

    UISettingsSpO2TestViewController* open(const QString& name, const QString& port)
    {
        auto* screen = new UISettingsSpO2TestViewController(kScale, manager);
        screen->setName(name);
        screen->setPort(port);
        screen->present();
        return screen;
    }

    // Sends frames until the screen shows a reading that starts with `text`.
    bool showsAfterFrame(UISettingsSpO2TestViewController* screen, uint8_t spo2, const QString& text)
    {
        oximeter.device.reply(medxingFrame(spo2));
        return waitUntil([&] { return screen->spO2ResutlLabel()->text().startsWith(text); });
    }

    PluggedDevice oximeter;
};

TEST_F(SpO2TestScreen, ReadingIsShownWithItsTime)
{
    auto* screen = open("MEDXINGPort", oximeter.name());
    EXPECT_EQ(screen->deviceNameLabel()->text(), "MEDXINGPort");
    EXPECT_EQ(screen->portLabel()->text(), oximeter.name());
    EXPECT_TRUE(screen->startSpO2Button()->isEnabled());
    EXPECT_FALSE(screen->stopSpO2Button()->isEnabled());
    EXPECT_EQ(screen->statusLabel()->text(), "Status");

    screen->start_SpO2();
    EXPECT_FALSE(screen->startSpO2Button()->isEnabled());
    EXPECT_TRUE(screen->stopSpO2Button()->isEnabled());
    ASSERT_TRUE(showsAfterFrame(screen, 97, "97.0% at "));
    const QString at = screen->spO2ResutlLabel()->text().mid(QStringLiteral("97.0% at ").size());
    EXPECT_TRUE(QLocale().toDateTime(at, QLocale::ShortFormat).isValid()) << at.toStdString();
    EXPECT_EQ(screen->statusLabel()->text(), "connected.");
    saveArtefact(screen, "SpO2Test");

    ASSERT_TRUE(showsAfterFrame(screen, 95, "95.0% at "));

    screen->stop_SpO2();
    EXPECT_EQ(screen->statusLabel()->text(), "disable.");
    EXPECT_TRUE(screen->startSpO2Button()->isEnabled());
}

// The sensor reports -1 when it has no reading (no finger, frame cut short).
TEST_F(SpO2TestScreen, NegativeReadingShowsNothing)
{
    auto* screen = open("MEDXINGPort", oximeter.name());
    screen->start_SpO2();
    screen->onReceivedSpO2WithSpO2(-1.0f, 1);
    EXPECT_EQ(screen->spO2ResutlLabel()->text(), "-- %");
    EXPECT_EQ(screen->statusLabel()->text(), "Status");
}

TEST_F(SpO2TestScreen, UnknownModelIsRefused)
{
    auto* screen = open("Oximeter 9000", oximeter.name());
    screen->start_SpO2();
    ASSERT_NE(shownAlert("Corvana"), nullptr);
    EXPECT_EQ(shownAlert("Corvana")->text(), "SpO2 device init failed.");
    EXPECT_TRUE(screen->startSpO2Button()->isEnabled());
    EXPECT_FALSE(screen->stopSpO2Button()->isEnabled());
}

// Start needs the port it names: without it, neither an unbound sensor nor the port bound
// before may pass for running.
TEST_F(SpO2TestScreen, PortItDoesNotHoldIsRefused)
{
    for (const QString& port : {QString(), QStringLiteral("ttyGone0")}) {
        auto* first = open("MEDXINGPort", oximeter.name());
        first->start_SpO2();
        ASSERT_TRUE(first->stopSpO2Button()->isEnabled());
        first->close();

        auto* screen = open("MEDXINGPort", port);
        screen->start_SpO2();
        ASSERT_NE(shownAlert("Corvana"), nullptr) << port.toStdString();
        EXPECT_EQ(shownAlert("Corvana")->text(), QStringLiteral("Open name:MEDXINGPort port:%1 failed.").arg(port));
        EXPECT_TRUE(screen->startSpO2Button()->isEnabled());
        closeWindows();
    }
}

TEST_F(SpO2TestScreen, VanishedPortReturnsTheScreenToIdle)
{
    auto* screen = open("MEDXINGPort", oximeter.name());
    screen->start_SpO2();
    ASSERT_TRUE(showsAfterFrame(screen, 97, "97.0% at "));
    const auto driver = manager.SpO2D();
    oximeter.unplug();
    poll();
    ASSERT_TRUE(waitUntil([&] { return screen->statusLabel()->text() == "removed."; }));
    EXPECT_TRUE(screen->startSpO2Button()->isEnabled());
    EXPECT_FALSE(screen->stopSpO2Button()->isEnabled());
    screen->closeButton()->click();
    EXPECT_EQ(driver->zk_delegate(), nullptr);
}

} // namespace
} // namespace corvana
