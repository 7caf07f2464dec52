#include "app/settings/UISettingsDeviceTestViewController.h"

#include "ecgtools/controls/UIStandardButton.h"
#include "ecgtools/controls/UIStandardInputTextField.h"
#include "ecgtools/controls/UIStandardLabel.h"
#include "tests/app/settings/DeviceScreenFixture.h"

#include <QPointer>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <vector>

namespace corvana {
namespace {

using namespace test;

const QByteArrayList kLodeQueries = {bytes("02 08 00 A6 00 03"), bytes("02 0A 00 A7 60 03")};
const QByteArray kLodeStart = bytes("02 01 00 A0 50 03");
const QByteArray kLodeStop = bytes("02 03 00 A1 30 03");

class DeviceTestScreen : public DeviceScreenTest
{
protected:
    // The screen as the device settings open it for a model of a kind on the plugged device.
    UISettingsDeviceTestViewController* open(const char* kind, const char* model, bool bp = false, bool spo2 = false)
    {
        poll();
        manager.getDeviceByTypeWithType(kind);
        auto* screen = new UISettingsDeviceTestViewController(kScale, manager);
        screen->setDeviceName(model);
        screen->setDevicePort(plugged.name());
        screen->setDevice(manager.getSelectedWithDevice(model, PortTypeDevice));
        screen->setIsSelBP(bp);
        screen->setIsSpO2(spo2);
        screen->present();
        return screen;
    }

    // Starts the device and waits for its start command, which is then forgotten.
    void start(UISettingsDeviceTestViewController* screen, const QByteArray& startCommand,
               const QByteArrayList& queries)
    {
        screen->start_Device();
        ASSERT_TRUE(waitUntil([&] { return without(plugged.device.received(), queries).startsWith(startCommand); }))
            << hex(plugged.device.received());
        ASSERT_TRUE(screen->isRunning());
        plugged.device.clearReceived();
    }

    // Waits until the device has been ordered exactly `expected`, load queries aside.
    void expectOrdered(const QByteArray& expected, const QByteArrayList& queries)
    {
        ASSERT_TRUE(waitUntil([&] { return without(plugged.device.received(), queries).size() >= expected.size(); }))
            << "the device was ordered " << hex(without(plugged.device.received(), queries)) << ", awaiting "
            << hex(expected);
        EXPECT_EQ(hex(without(plugged.device.received(), queries)), hex(expected));
        plugged.device.clearReceived();
    }

    PluggedDevice plugged;
};

// What typed loads reach each kind of device, as bytes on its line. A refused text raises its
// alert and sends nothing: every table ends with an accepted text, whose bytes would arrive
// behind anything a refused one had sent. A text inside the screen's ranges that a model
// cannot run is held back by its driver (TrackMaster runs at most 19 km/h).
struct LoadText
{
    const char* load;  // speed, or power for an ergometer
    const char* slope; // none for an ergometer
    const char* refusal;
    const char* sent;
};

struct ModelCase
{
    const char* name;
    const char* kind;
    const char* model;
    QByteArray start;
    QByteArrayList queries;
    std::vector<LoadText> texts;
    friend void PrintTo(const ModelCase& c, std::ostream* os) { *os << c.name; }
};

const ModelCase kModels[] = {
    {"LodeTreadmill", "Treadmill", "LodeTreadmill", kLodeStart, kLodeQueries,
     {{"29.9", "25", nullptr, "02 05 02 01 2B 99 43 03 02 07 02 00 FA 59 37 03"},
      {"2905", "5", "invalied speed", ""},
      {"1x5", "5", "invalied speed", ""},
      {"30", "5", "invalied speed", ""},
      {"29.95", "5", "invalied speed", ""},
      {"5", "26", "invalied slope", ""},
      {"5", "-1", "invalied slope", ""},
      {"12.5", "12", nullptr, "02 05 02 00 7D 18 ED 03 02 07 02 00 78 D9 56 03"}}},
    {"TrackMaster", "Treadmill", "TrackMaster", bytes("A1"), {bytes("C1"), bytes("C2")},
     {{"12", "5", nullptr, "A3 30 30 37 35 A4 30 30 35 30"},
      {"29.9", "25", nullptr, "A4 30 32 35 30"},
      {"2905", "25", "invalied speed", ""},
      {"0", "0", nullptr, "A3 30 30 30 30 A4 30 30 30 30"}}},
    {"ErgolineK2.4P10", "Ergometer", "ErgolineK2.4P10", "s\r", {"D\r", "B\r"},
     {{"199", nullptr, nullptr, "57 31 39 39 0D"},
      {"200", nullptr, "invalied power", ""},
      {"0199", nullptr, "invalied power", ""},
      {"1e2", nullptr, "invalied power", ""},
      {"0", nullptr, nullptr, "57 30 30 30 0D"}}},
};

class TypedLoads : public DeviceTestScreen, public testing::WithParamInterface<ModelCase>
{
};

TEST_P(TypedLoads, ReachTheDeviceOnlyInsideTheRanges)
{
    const ModelCase& c = GetParam();
    auto* screen = open(c.kind, c.model);
    start(screen, c.start, c.queries);
    QByteArray expected;
    for (const LoadText& t : c.texts) {
        if (t.slope) {
            screen->speedInput()->setText(t.load);
            screen->slopeInput()->setText(t.slope);
            screen->send_speed();
        } else {
            screen->powerInput()->setText(t.load);
            screen->send_power();
        }
        QMessageBox* alert = shownAlert();
        if (t.refusal) {
            ASSERT_NE(alert, nullptr) << t.load;
            EXPECT_EQ(alert->windowTitle(), t.refusal) << t.load;
            alert->close();
        } else {
            EXPECT_EQ(alert, nullptr) << t.load << " " << alert->windowTitle().toStdString();
            expected += bytes(t.sent);
        }
    }
    expectOrdered(expected, c.queries);
}

INSTANTIATE_TEST_SUITE_P(Models, TypedLoads, testing::ValuesIn(kModels),
                         [](const testing::TestParamInfo<ModelCase>& info) {
                             return QString::fromLatin1(info.param.name).remove('.').toStdString();
                         });

TEST_F(DeviceTestScreen, ShowsTheRowOfTheKindAndTheFunctionsInUse)
{
    auto* treadmill = open("Treadmill", "LodeTreadmill", true, false);
    EXPECT_TRUE(treadmill->speedInput()->isVisible());
    EXPECT_FALSE(treadmill->powerInput()->isVisible());
    EXPECT_TRUE(treadmill->startBPButton()->isEnabled());
    EXPECT_FALSE(treadmill->startSpO2Button()->isEnabled());
    EXPECT_EQ(treadmill->deviceNameLabel()->text(), "LodeTreadmill");
    EXPECT_EQ(treadmill->portLabel()->text(), plugged.name());
    saveArtefact(treadmill, "DeviceTestTreadmill");
    treadmill->close();

    auto* ergometer = open("Ergometer", "Ergometer38K4", false, true);
    EXPECT_FALSE(ergometer->speedInput()->isVisible());
    EXPECT_TRUE(ergometer->powerInput()->isVisible());
    EXPECT_EQ(ergometer->powerInput()->placeholderText(), "0-199(W)");
    EXPECT_EQ(ergometer->powerInput()->helpString(), "Power from 0 to 199 W");
    EXPECT_FALSE(ergometer->startBPButton()->isEnabled());
    EXPECT_TRUE(ergometer->startSpO2Button()->isEnabled());
    saveArtefact(ergometer, "DeviceTestErgometer");
}

TEST_F(DeviceTestScreen, RunningTreadmillReportsItsLoadEverySecond)
{
    plugged.device.setResponder(lodeTreadmill(5, 12));
    auto* screen = open("Treadmill", "LodeTreadmill");
    start(screen, kLodeStart, kLodeQueries);
    EXPECT_FALSE(screen->startDeviceButton()->isEnabled());
    EXPECT_TRUE(screen->stopDeviceButton()->isEnabled());
    screen->speedInput()->setText("5");
    screen->slopeInput()->setText("12");
    screen->send_speed();
    EXPECT_FALSE(screen->speedSendButton()->isEnabled()) << "held until the treadmill reports its load";
    ASSERT_TRUE(waitUntil([&] { return screen->speedSendButton()->isEnabled(); }));
    EXPECT_EQ(screen->receivedSpeedLabel()->text(), "5.00 km/h");
    EXPECT_EQ(screen->receivedSlopeLabel()->text(), "12.0 %");
    saveArtefact(screen, "DeviceTestRunning");

    // Started twice: one load-query timer.
    screen->start_Device();
    EXPECT_EQ(screen->findChildren<QTimer*>().size(), 1);
}

TEST_F(DeviceTestScreen, CheckAsksTheDeviceAndReportsItReady)
{
    OEMTreadmillSimulator treadmill;
    treadmill.answering->store(true);
    plugged.device.setResponder(treadmill.responder());
    auto* screen = open("Treadmill", "LodeOEMTreadmill");
    screen->check_Device();
    ASSERT_TRUE(waitUntil([] { return shownAlert("Corvana") != nullptr; }));
    EXPECT_EQ(shownAlert("Corvana")->text(), "Device OK");
    EXPECT_EQ(shownAlert("Checking"), nullptr);
    EXPECT_TRUE(waitUntil([&] { return plugged.device.received().contains(bytes("AC 01 0C 00 00 00 00")); }))
        << "the checked device is stopped again: " << hex(plugged.device.received());
}

// A treadmill that did not answer a Check answers the next load query with readiness. That
// answer comes while it runs, when no Check waits for it: it must not stop the treadmill.
TEST_F(DeviceTestScreen, ReadinessWhileRunningDoesNotStopTheDevice)
{
    OEMTreadmillSimulator treadmill;
    plugged.device.setResponder(treadmill.responder());
    auto* screen = open("Treadmill", "LodeOEMTreadmill");
    screen->check_Device();
    QMessageBox* checking = shownAlert("Checking");
    ASSERT_NE(checking, nullptr);
    checking->buttons().first()->click();
    EXPECT_EQ(shownAlert("Checking"), nullptr);
    EXPECT_TRUE(waitUntil([&] { return plugged.device.received().endsWith(bytes("AC 01 0C 00 00 00 00")); }))
        << "Cancel stops: " << hex(plugged.device.received());

    treadmill.answering->store(true);
    plugged.device.clearReceived();
    screen->start_Device();
    // The first answer carries the readiness; a later one the load.
    ASSERT_TRUE(waitUntil([&] { return screen->receivedSpeedLabel()->text() == "50.00 km/h"; }));
    EXPECT_TRUE(screen->isRunning());
    EXPECT_EQ(shownAlert(), nullptr);
    EXPECT_FALSE(plugged.device.received().contains(bytes("AC 01 0C 00 00 00 00"))) << hex(plugged.device.received());
}

TEST_F(DeviceTestScreen, ClosingWhileRunningStopsTheDeviceAndLetsGoOfTheDriver)
{
    auto* screen = open("Treadmill", "LodeTreadmill");
    start(screen, kLodeStart, kLodeQueries);
    const auto driver = manager.currentDevice();
    EXPECT_NE(driver->zk_delegate(), nullptr);
    QPointer<UISettingsDeviceTestViewController> alive(screen);
    screen->closeButton()->click();
    expectOrdered(kLodeStop, kLodeQueries);
    EXPECT_EQ(driver->zk_delegate(), nullptr);
    EXPECT_TRUE(waitUntil([&] { return alive.isNull(); }));
    // No more queries: the only bytes from now on are the marker.
    plugged.device.clearReceived();
    driver->serialPort()->sendData("<marker>");
    ASSERT_TRUE(waitUntil([&] { return plugged.device.received().size() >= 8; }));
    EXPECT_EQ(plugged.device.received(), "<marker>");
}

// The device's own blood pressure and SpO2 are asked of the exercise device (role 0), and its
// reports reach the screen through the driver's callback.
TEST_F(DeviceTestScreen, OwnBloodPressureAndSpO2GoToTheExerciseDevice)
{
    auto* screen = open("Treadmill", "LodeTreadmill", true, true);
    start(screen, kLodeStart, kLodeQueries);
    screen->start_BP();
    screen->start_SpO2();
    expectOrdered(bytes("02 41 00 91 90 03 02 0E 00 A5 A0 03"), kLodeQueries);
    EXPECT_EQ(manager.delegate(), nullptr);
    screen->onReceivedSpO2WithSpO2(97.0f, 1);
    EXPECT_EQ(screen->spO2ResutlLabel()->text(), "97.000000 %");
}

TEST_F(DeviceTestScreen, VanishedPortStopsTheLoadQueries)
{
    auto* screen = open("Treadmill", "LodeTreadmill");
    start(screen, kLodeStart, kLodeQueries);
    plugged.unplug();
    poll();
    ASSERT_TRUE(waitUntil([&] { return screen->stateLabel()->text() == "Port: removed."; }));
    EXPECT_FALSE(screen->isRunning());
    EXPECT_TRUE(screen->startDeviceButton()->isEnabled());
    EXPECT_FALSE(screen->stopDeviceButton()->isEnabled());
    EXPECT_FALSE(screen->speedSendButton()->isEnabled());

    screen->start_Device();
    ASSERT_NE(shownAlert("Device Failed"), nullptr);
    EXPECT_EQ(shownAlert("Device Failed")->text(), "open device port failed.");
    EXPECT_FALSE(screen->isRunning());
}

// The manager answers a name it does not list with the model chosen before; that model must
// not be driven in place of the one named.
TEST_F(DeviceTestScreen, ModelMissingFromTheListIsRefused)
{
    auto* screen = open("Ergometer", "ZKBicycle");
    manager.getDeviceByTypeWithType("Treadmill");
    manager.getSelectedWithDevice("TM-400V2", PortTypeDevice);
    screen->start_Device();
    ASSERT_NE(shownAlert("Device Failed"), nullptr);
    EXPECT_EQ(shownAlert("Device Failed")->text(), "can NOT found device.");
    shownAlert()->close();
    screen->check_Device();
    ASSERT_NE(shownAlert("Corvana"), nullptr);
    EXPECT_EQ(shownAlert("Corvana")->text(), "Device init Failed");
    EXPECT_EQ(manager.devicePort(), nullptr) << "nothing bound, nothing opened";
}

} // namespace
} // namespace corvana
