#include "app/settings/UISettingsBPTestViewController.h"

#include "ecgtools/controls/UIStandardButton.h"
#include "ecgtools/controls/UIStandardLabel.h"
#include "tests/app/settings/DeviceScreenFixture.h"

#include <QPointer>
#include <QPushButton>

#include <gtest/gtest.h>

namespace corvana {
namespace {

using namespace test;

// A SunTech monitor whose last reading is 128/84 mmHg at 97 % SpO2.
class BPTestScreen : public DeviceScreenTest
{
protected:
    BPTestScreen()
    {
        monitor.device.setResponder(sunTechMonitor(128, 84, 97));
        poll();
    }

    UISettingsBPTestViewController* open(const QString& port, bool includeSpO2)
    {
        auto* screen = new UISettingsBPTestViewController(kScale, manager);
        screen->setPortname(port);
        screen->setIncludeSpO2(includeSpO2);
        screen->present();
        return screen;
    }

    // Waits until the monitor has been sent exactly `expected`, then forgets it.
    void expectSent(const QByteArray& expected)
    {
        ASSERT_TRUE(waitUntil([&] { return monitor.device.received().size() >= expected.size(); }))
            << "the monitor was sent \"" << monitor.device.received().toStdString() << "\", awaiting \""
            << expected.toStdString() << '"';
        EXPECT_EQ(monitor.device.received(), expected);
        monitor.device.clearReceived();
    }

    PluggedDevice monitor;
};

TEST_F(BPTestScreen, MeasurementAndSpO2OfTheMonitorAreShown)
{
    auto* screen = open(monitor.name(), true);
    EXPECT_TRUE(screen->startBPButton()->isEnabled());
    EXPECT_FALSE(screen->stopBPButton()->isEnabled());
    EXPECT_FALSE(screen->startSpO2Button()->isEnabled());

    screen->start_BP();
    expectSent("INIT\n\r");
    EXPECT_EQ(screen->stateLabel()->text(), "Port: opend");
    EXPECT_FALSE(screen->startBPButton()->isEnabled());
    EXPECT_TRUE(screen->stopBPButton()->isEnabled());
    EXPECT_TRUE(screen->startSpO2Button()->isEnabled());
    EXPECT_FALSE(screen->stopSpO2Button()->isEnabled());
    ASSERT_TRUE(waitUntil([&] { return screen->bpTestResultLabel()->text() == "0/0 mmHg"; }))
        << "the monitor's answer to initialising";

    screen->request_BP();
    EXPECT_FALSE(screen->requestBPButton()->isEnabled()) << "held until the reading arrives";
    ASSERT_TRUE(waitUntil([&] { return screen->bpTestResultLabel()->text() == "128/84 mmHg"; }));
    EXPECT_TRUE(screen->requestBPButton()->isEnabled());
    expectSent("DATA\n\r");

    // The monitor's own SpO2 is asked of the monitor (role 1).
    screen->start_SpO2();
    expectSent("SPO2\n\r");
    ASSERT_TRUE(waitUntil([&] { return screen->spO2ResutlLabel()->text() == "97.000000 %"; }));
    saveArtefact(screen, "BPTest");
    EXPECT_EQ(manager.delegate(), nullptr) << "reports come through the driver, not the manager";
}

TEST_F(BPTestScreen, WithoutItsSpO2TheSpO2ButtonsStayOff)
{
    auto* screen = open(monitor.name(), false);
    screen->start_BP();
    EXPECT_TRUE(screen->stopBPButton()->isEnabled());
    EXPECT_FALSE(screen->startSpO2Button()->isEnabled());
    EXPECT_FALSE(screen->stopSpO2Button()->isEnabled());
}

TEST_F(BPTestScreen, PortThatDoesNotOpenLeavesTheScreenIdle)
{
    // Bound once, then gone: Start must not reopen the port bound before.
    auto* screen = open(monitor.name(), true);
    screen->start_BP();
    expectSent("INIT\n\r");
    screen->stop_BP();
    expectSent("STOP\n\r");
    PluggedDevice other;
    poll();
    screen->setPortname(other.name());
    other.unplug();
    poll();
    screen->start_BP();
    ASSERT_NE(shownAlert("Failed"), nullptr);
    EXPECT_EQ(shownAlert("Failed")->text(), "open BP port failed.");
    EXPECT_TRUE(screen->startBPButton()->isEnabled());
    EXPECT_FALSE(screen->stopBPButton()->isEnabled());
    EXPECT_FALSE(screen->startSpO2Button()->isEnabled());
}

TEST_F(BPTestScreen, ClosingWhileMeasuringStopsAndLetsGoOfTheMonitor)
{
    auto* screen = open(monitor.name(), true);
    screen->start_BP();
    expectSent("INIT\n\r");
    ASSERT_TRUE(waitUntil([&] { return screen->bpTestResultLabel()->text() == "0/0 mmHg"; }));
    const auto driver = manager.BPD();
    QPointer<UISettingsBPTestViewController> alive(screen);
    screen->closeButton()->click();
    expectSent("STOP\n\r");
    EXPECT_EQ(driver->zk_delegate(), nullptr);
    EXPECT_TRUE(waitUntil([&] { return alive.isNull(); }));
}

TEST_F(BPTestScreen, ClosingWhileIdleSendsNothing)
{
    auto* screen = open(monitor.name(), true);
    screen->close();
    // Binding the monitor anew is the first thing it hears.
    auto* again = open(monitor.name(), true);
    again->start_BP();
    expectSent("INIT\n\r");
}

TEST_F(BPTestScreen, VanishedPortIsShownAndTheScreenReturnsToIdle)
{
    auto* screen = open(monitor.name(), true);
    screen->start_BP();
    expectSent("INIT\n\r");
    monitor.unplug();
    poll();
    ASSERT_TRUE(waitUntil([&] { return screen->stateLabel()->text() == "Port: removed."; }));
    EXPECT_TRUE(screen->startBPButton()->isEnabled());
    EXPECT_FALSE(screen->stopBPButton()->isEnabled());
    EXPECT_FALSE(screen->startSpO2Button()->isEnabled());
}

} // namespace
} // namespace corvana
