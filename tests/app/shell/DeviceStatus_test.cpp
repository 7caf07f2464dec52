// The exercise device's status in the left panel of the real main screen: the icon follows the
// port of a simulated device, or the demo's own simulated treadmill while a demo test drives it,
// a port or model that cannot be reached is named under it, and a long press on the hidden
// corner walks the pedal-rate gauge.

#include "app/control/DeviceStatusView.h"
#include "app/control/ErgoSpeedView.h"
#include "app/control/zkDeviceControllerView.h"
#include "app/monitor/UILeftView.h"
#include "app/monitor/UIVeltroBLEView.h"
#include "app/settings/BundlePicture.h"
#include "app/settings/SettingsStore.h"
#include "app/shell/LiveScreen.h"
#include "devices/StressECGDeviceManager.h"
#include "platform/serial/SerialPort.h"
#include "platform/serial/SerialPortManager.h"
#include "ecgtools/controls/StandardStateButton.h"
#include "tests/app/control/DeviceRig.h"
#include "tests/app/shell/DemoTestRunFixture.h"
#include "tests/app/shell/ShellFixture.h"

#include <QFile>
#include <QLabel>
#include <QTest>

namespace corvana {
namespace test {

namespace {

// The device loop and the screen share two busy cores with other tests.
constexpr int kDeviceWaitMs = kDefaultWaitMs;

class DeviceStatusTest : public ShellTest
{
protected:
    ~DeviceStatusTest() override
    {
        // The controller lets go of the simulated port before the simulator closes it.
        closeTopLevels();
        screen_.reset();
    }

    // A real device, not the demo: the loop opens the configured port at the first order.
    void configure(const QString& type, const QString& model, const QString& port)
    {
        SettingsStore& store = settings().store();
        store.setValue(QStringLiteral("DemoSignal"), false);
        store.setValue(QStringLiteral("device_last_type"), type);
        store.setValue(QStringLiteral("device_last_name"), model);
        store.setValue(QStringLiteral("device_last_port"), port);
        store.saveSettings();
    }

    DeviceStatusView* status()
    {
        return qobject_cast<DeviceStatusView*>(screen().live().left().deviceControlView());
    }

    // An order makes the loop open the device's port.
    void order() { screen().devices().letSpeed(1.0f, 0.0f, 0.0f); }

    // The device manager keeps the port list it last read for the whole program and finds a
    // newly listed port at its next look at the ports, not at once.
    static bool managerLists(const QString& port)
    {
        return waitUntil([&] { return StressECGDeviceManager::share().getPortWithIsSpO2(true).contains(port); },
                         kDeviceWaitMs);
    }

    std::unique_ptr<PluggedDevice> plugged;
};

QImage picture(const char* name, const QSize& size)
{
    return bundlePicture(DeviceStatusView::kBundle, name, size);
}

} // namespace

TEST_F(DeviceStatusTest, IconInTheLeftPanelIsEnabledWhileThePortIsOpen)
{
    plugged = std::make_unique<PluggedDevice>([](PtyDevice&, QByteArray& inbox) { inbox.clear(); });
    configure(QStringLiteral("Treadmill"), QStringLiteral("TM-400V2"), plugged->name());
    DeviceStatusView* view = status();
    ASSERT_NE(view, nullptr) << "the left panel hosts the device's status";
    const UILeftView& left = screen().live().left();
    EXPECT_TRUE(left.rect().contains(view->geometry())) << "inside the panel";
    EXPECT_TRUE(view->deviceButton()->isVisible());
    EXPECT_FALSE(view->deviceButton()->isEnabled()) << "no port is open before the first order";
    EXPECT_FALSE(view->ergoView()->isVisible()) << "no pedal rate yet";

    ASSERT_TRUE(managerLists(plugged->name()));
    order();
    EXPECT_TRUE(waitUntil([&] { return view->deviceButton()->isEnabled(); }, kDeviceWaitMs))
        << "the simulated treadmill's port opened";
    EXPECT_TRUE(view->problemLabel()->text().isEmpty());

    screen().devices().stopDevice();
    EXPECT_TRUE(waitUntil([&] { return !view->deviceButton()->isEnabled(); }, kDeviceWaitMs));
    EXPECT_TRUE(view->problemLabel()->text().isEmpty()) << "a stop is no problem";
}

struct UnreachableCase
{
    const char* name;
    const char* model;
    const char* port;
    const char* shown;
    const char* sentence;
};

void PrintTo(const UnreachableCase& c, std::ostream* os)
{
    *os << c.name;
}

class UnreachableDevice : public DeviceStatusTest, public ::testing::WithParamInterface<UnreachableCase>
{
};

// Neither used to reach the screen: the icon stayed as it was and only the device log knew.
TEST_P(UnreachableDevice, IsNamedUnderTheDisabledIcon)
{
    const UnreachableCase& c = GetParam();
    configure(QStringLiteral("Treadmill"), QString::fromLatin1(c.model), QString::fromLatin1(c.port));
    DeviceStatusView* view = status();
    ASSERT_NE(view, nullptr);
    order();
    ASSERT_TRUE(waitUntil([&] { return view->problemLabel()->text() == QLatin1String(c.shown); }, kDeviceWaitMs))
        << view->problemLabel()->text().toStdString();
    EXPECT_TRUE(view->problemLabel()->isVisible());
    EXPECT_EQ(view->toolTip(), QLatin1String(c.sentence));
    EXPECT_FALSE(view->deviceButton()->isEnabled());
    EXPECT_TRUE(visibleAlert().isEmpty()) << "nothing stops the clinician's work";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UnreachableDevice,
    ::testing::Values(UnreachableCase{"portNotInTheList", "TM-400V2", "nowhere", "Port not found\nnowhere",
                                      "Device port nowhere not found"},
                      UnreachableCase{"noPortChosen", "TM-400V2", "", "Port not open\nno port set",
                                      "Open device failed, name:TM-400V2 port:"},
                      UnreachableCase{"unknownModel", "NoSuchTreadmill", "nowhere", "Unknown model\nNoSuchTreadmill",
                                      "Unknown device model, name:NoSuchTreadmill"}),
    [](const auto& info) { return std::string(info.param.name); });

// Listed, as the system lists a port whose device is not a serial line: it does not open.
TEST_F(DeviceStatusTest, AListedPortThatDoesNotOpenIsNamedUnderTheDisabledIcon)
{
    const QString path = docs.filePath(QStringLiteral("ttyS9"));
    ASSERT_TRUE(QFile(path).open(QIODevice::WriteOnly));
    SerialPortManager::shared().addPortPath(path);
    configure(QStringLiteral("Treadmill"), QStringLiteral("TM-400V2"), path);
    DeviceStatusView* view = status();
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(managerLists(path)) << "the manager's next look at the ports finds it";
    order();
    EXPECT_TRUE(waitUntil([&] { return view->toolTip() == QStringLiteral("Open device failed, name:TM-400V2 port:%1")
                                                                .arg(path); },
                          kDeviceWaitMs))
        << view->toolTip().toStdString();
    EXPECT_TRUE(view->problemLabel()->text().startsWith(QStringLiteral("Port not open\n")));
    EXPECT_FALSE(view->deviceButton()->isEnabled());
    SerialPortManager::shared().removePortPath(path);
}

// The settings now name a port the machine does not have: the port opened for them before must
// not be opened in its place, and the line under the icon names the missing one.
TEST_F(DeviceStatusTest, APortMissingFromTheListIsNamedAndTheOneBeforeIsNotOpened)
{
    plugged = std::make_unique<PluggedDevice>([](PtyDevice&, QByteArray& inbox) { inbox.clear(); });
    configure(QStringLiteral("Treadmill"), QStringLiteral("TM-400V2"), plugged->name());
    DeviceStatusView* view = status();
    ASSERT_NE(view, nullptr);
    StressECGDeviceManager& manager = StressECGDeviceManager::share();
    ASSERT_TRUE(managerLists(plugged->name()));
    order();
    ASSERT_TRUE(waitUntil([&] { return view->deviceButton()->isEnabled(); }, kDeviceWaitMs));
    const std::shared_ptr<SerialPort> before = manager.devicePort();
    ASSERT_NE(before, nullptr);
    screen().devices().stopDevice();
    ASSERT_TRUE(waitUntil([&] { return !view->deviceButton()->isEnabled(); }, kDeviceWaitMs));

    configure(QStringLiteral("Treadmill"), QStringLiteral("TM-400V2"), QStringLiteral("ttyUSB0-missing"));
    order();
    EXPECT_TRUE(waitUntil([&] { return view->problemLabel()->text() == QStringLiteral("Port not found\nttyUSB0-missing"); },
                          kDeviceWaitMs))
        << view->problemLabel()->text().toStdString();
    EXPECT_EQ(view->toolTip(), QStringLiteral("Device port ttyUSB0-missing not found"));
    EXPECT_FALSE(view->deviceButton()->isEnabled()) << "no port the settings name is open";
    EXPECT_TRUE(waitUntil([&] { return !before->isOpen(); }, kDeviceWaitMs)) << "the port named before is let go";
    EXPECT_EQ(manager.devicePort(), nullptr);
    EXPECT_EQ(manager.currentDevice()->serialPort(), nullptr) << "its driver sends nothing there";
}

TEST_F(DeviceStatusTest, SwitchingTheDeviceKindReloadsThePictures)
{
    configure(QStringLiteral("Treadmill"), QStringLiteral("TM-400V2"), QStringLiteral("nowhere"));
    DeviceStatusView* view = status();
    ASSERT_NE(view, nullptr);
    StandardStateButton* icon = view->deviceButton();
    const QSize size = icon->size();
    ASSERT_FALSE(picture("treadmill_normal", size).isNull()) << "the pictures are resources of the program";
    EXPECT_EQ(icon->backgroundImage(ControlState::Normal), picture("treadmill_normal", size));
    EXPECT_EQ(icon->backgroundImage(ControlState::Disabled), picture("treadmill_disabled", size));

    order();
    ASSERT_TRUE(waitUntil([&] { return !view->problemLabel()->text().isEmpty(); }, kDeviceWaitMs));
    configure(QStringLiteral("Ergometer"), QStringLiteral("ZKBicycle"), QStringLiteral("nowhere"));
    screen().devices().reloadDeviceType();
    EXPECT_EQ(icon->backgroundImage(ControlState::Normal), picture("ergometer_normal", size));
    EXPECT_EQ(icon->backgroundImage(ControlState::Disabled), picture("ergometer_disabled", size));
    EXPECT_NE(picture("ergometer_normal", size), picture("treadmill_normal", size));
    EXPECT_TRUE(view->problemLabel()->text().isEmpty()) << "new settings start without the old problem";

    // A model no list holds keeps the pictures shown.
    configure(QStringLiteral("Ergometer"), QStringLiteral("NoSuchBike"), QStringLiteral("nowhere"));
    screen().devices().reloadDeviceType();
    EXPECT_EQ(icon->backgroundImage(ControlState::Normal), picture("ergometer_normal", size));
}

TEST_F(DeviceStatusTest, HoldingTheTopLeftCornerStartsTheGaugeSweep)
{
    DeviceStatusView* view = status();
    ASSERT_NE(view, nullptr);
    zkDeviceControllerView& devices = screen().devices();
    QWidget* corner = view->longPressArea();
    const float s = screen().scale();
    EXPECT_EQ(corner->geometry(), QRectF(0, 0, 60 * s, 60 * s).toRect());
    EXPECT_TRUE(corner->isVisible());

    QTest::mousePress(corner, Qt::LeftButton, {}, corner->rect().center());
    EXPECT_TRUE(waitUntil([&] { return devices.testing(); }, kDeviceWaitMs)) << "the hold was recognised";
    QTest::mouseRelease(corner, Qt::LeftButton, {}, corner->rect().center());
    ASSERT_TRUE(waitUntil([&] { return view->ergoView()->isVisible(); }, kDeviceWaitMs)) << "the gauge shows the sweep";
    EXPECT_EQ(view->ergoView()->geometry(), view->rect()) << "the gauge covers the whole view";
    EXPECT_GE(devices.currentErgometerRPM(), 1.0f);
    EXPECT_EQ(view->ergoView()->valueLabel()->text(), QString::number(int(devices.currentErgometerRPM())));
}

// The left panel at three window widths, with a port that did not open and with the gauge.
TEST_F(DeviceStatusTest, LeftPanelLooksRightAtEveryWidth)
{
    configure(QStringLiteral("Treadmill"), QStringLiteral("TM-400V2"), QStringLiteral("ttyUSB0-missing"));
    for (const int width : {1366, 1920, 2560}) {
        SCOPED_TRACE(width);
        ViewController main(width, settings(), ProtocolDBManager::share());
        main.show();
        UILeftView& left = main.live().left();
        auto* view = qobject_cast<DeviceStatusView*>(left.deviceControlView());
        ASSERT_NE(view, nullptr);
        main.devices().letSpeed(1.0f, 0.0f, 0.0f);
        ASSERT_TRUE(waitUntil([&] { return !view->problemLabel()->text().isEmpty(); }, kDeviceWaitMs));
        const QFontMetrics metrics(view->problemLabel()->font());
        for (const QString& line : view->problemLabel()->text().split(QLatin1Char('\n')))
            EXPECT_LE(metrics.horizontalAdvance(line), view->problemLabel()->width()) << line.toStdString();
        EXPECT_GE(view->problemLabel()->height(), 2 * metrics.height()) << "both lines fit";
        EXPECT_LE(view->geometry().bottom(), left.veltroView()->geometry().top()) << "clear of the amplifier's box";
        saveScreenshot(&left, QStringLiteral("device_status_problem_%1").arg(width));

        main.devices().onReceivedErgometerRpmWithRpm(62.0f);
        ASSERT_TRUE(waitUntil([&] { return view->ergoView()->isVisible(); }, kDeviceWaitMs));
        saveScreenshot(&left, QStringLiteral("device_status_gauge_%1").arg(width));
        main.devices().stopDevice();
        closeTopLevels();
    }
}

// A fresh install: the demo signal on and a treadmill without a port. The demo test drives its
// own simulated treadmill, which answers every order; the icon stayed grey all the same.
class DemoDeviceStatus : public LaunchedProgram
{
protected:
    static constexpr int kRestingWaitMs = 180000;
    static constexpr int kWaitMs = 60000;

    DemoDeviceStatus() { launch(); }

    DeviceStatusView* status() const
    {
        return qobject_cast<DeviceStatusView*>(main->live().left().deviceControlView());
    }
};

TEST_F(DemoDeviceStatus, IconShowsTheSimulatedTreadmillTheDemoTestDrives)
{
    DeviceStatusView* view = status();
    ASSERT_NE(view, nullptr);
    zkDeviceControllerView& devices = main->devices();
    ASSERT_EQ(devices.currrentDeviceType(), zkDeviceControllerView::kTreadmill);
    EXPECT_FALSE(view->deviceButton()->isEnabled()) << "nothing is driven before the test";

    ASSERT_TRUE(delegate.startDemo());
    closeTopLevels();
    Patient* patient = readyPatient();
    ASSERT_TRUE(patient->save());
    ASSERT_TRUE(driver->prepareTestFor(patient, kWaitMs));
    ASSERT_NO_FATAL_FAILURE(restThenExercise(kRestingWaitMs, kWaitMs));

    ASSERT_TRUE(waitUntil([&] { return devices.currentTreanmillSpeed() > 0; }, kWaitMs))
        << "the simulated treadmill answers the stage's order";
    EXPECT_TRUE(waitUntil([&] { return view->deviceButton()->isEnabled(); }, kWaitMs))
        << "the icon shows the treadmill the test drives";
    EXPECT_TRUE(view->problemLabel()->text().isEmpty());
    const std::size_t atCheck = driver->recordedSeconds();
    ASSERT_TRUE(waitUntil([&] { return driver->recordedSeconds() >= atCheck + 3; }, kWaitMs));
    EXPECT_TRUE(view->deviceButton()->isEnabled()) << "and keeps showing it while the test runs";
    saveScreenshot(&main->live().left(), QStringLiteral("device_status_demo_exercise"));

    ASSERT_TRUE(driver->endTest(kWaitMs));
    EXPECT_TRUE(waitUntil([&] { return !view->deviceButton()->isEnabled(); }, kWaitMs))
        << "the treadmill is let go at the test's end";
}

} // namespace test
} // namespace corvana
