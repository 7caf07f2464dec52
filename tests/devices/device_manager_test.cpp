#include "devices/StressECGDeviceManager.h"
#include "devices/drivers/BPDevice.h"
#include "devices/drivers/TM_400V2.h"
#include "platform/serial/SerialPortManager.h"
#include "tests/devices/DriverOnPty.h"
#include "tests/support/PluggedDevice.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <functional>
#include <thread>
#include <vector>

namespace corvana {

namespace {

using namespace corvana::test;
using corvana::SerialPortManager;

// The poll runs every two seconds on a main thread that shares busy cores with other tests.
constexpr int kPollWaitMs = kDefaultWaitMs;

class DeviceManagerTest : public ::testing::Test
{
protected:
    void SetUp() override { qtApp(); }

    // A pseudo-terminal in the machine's port list, as a plugged-in adapter.
    static std::unique_ptr<PluggedDevice> plugIn() { return std::make_unique<PluggedDevice>(); }

    StressECGDeviceManager manager;
};

TEST_F(DeviceManagerTest, ModelTable)
{
    EXPECT_EQ(manager.getDeivceType(), QStringList({"Treadmill", "Ergometer"}));
    const auto names = [](const StressECGDeviceManager::Drivers& list) {
        QStringList n;
        for (const auto& d : list)
            n << QStringLiteral("%1/%2/%3/%4").arg(*d->name()).arg(d->baud()).arg(d->Treadmill_or_Ergometer()).arg(d->getWithBP_SpO2());
        return n;
    };
    EXPECT_EQ(names(*manager.getDeviceByTypeWithType("Treadmill")),
              QStringList({"TM-400V2/4800/1/0", "LodeOEMTreadmill/19200/1/0", "LodeTreadmill/38400/1/3", "TrackMaster/4800/1/0"}));
    EXPECT_EQ(names(*manager.getDeviceByTypeWithType("Ergometer")),
              QStringList({"ZKBicycle/38400/0/0", "Ergometer38K4/38400/0/3", "ErgolineK2.4P10/4800/0/3",
                           "ErgosanaK4.8P10/4800/0/3", "ErgometricsK2.4P3/4800/0/0"}));
    EXPECT_FALSE(manager.getDeviceByTypeWithType("treadmill").has_value());
    EXPECT_EQ(manager.devices().size(), 5u) << "an unknown kind leaves the list";
}

TEST_F(DeviceManagerTest, ChoosingModels)
{
    EXPECT_EQ(manager.getSelectedWithDevice("TM-400V2", PortTypeDevice), nullptr) << "no list read yet";
    const auto spo2 = manager.getSelectedWithDevice("MEDXINGPort", PortTypeSpO2);
    ASSERT_NE(spo2, nullptr);
    EXPECT_EQ(spo2->baud(), 9600);
    manager.getDeviceByTypeWithType("Treadmill");
    const auto tm = manager.getSelectedWithDevice("TM-400V2", PortTypeDevice);
    ASSERT_NE(std::dynamic_pointer_cast<TM_400V2>(tm), nullptr);
    EXPECT_EQ(manager.getSelectedWithDevice("nothing", PortTypeDevice), tm);
    EXPECT_EQ(manager.getSelectedWithDevice("TM-400V2", PortTypeBP), nullptr);
}

TEST(DeviceManagerKinds, KindOfAModelName)
{
    const std::pair<const char*, std::optional<StressDeviceType>> cases[] = {
        {"TM-400V2", StressDeviceType::Treadmill},  {"TrackMaster", StressDeviceType::Treadmill},
        {"ZKBicycle", StressDeviceType::Ergometer}, {"ErgometricsK2.4P3", StressDeviceType::Ergometer},
        {"MEDXINGPort", std::nullopt},              {"trackmaster", std::nullopt},
        {"", std::nullopt}};
    for (const auto& [name, kind] : cases)
        EXPECT_EQ(StressECGDeviceManager::typeOfDeviceName(name), kind) << name;
}

TEST_F(DeviceManagerTest, RolesWithoutPortOrDriverDoNotOpen)
{
    manager.getPortWithIsSpO2(true);
    manager.selectedPortWithPort("", PortTypeDevice);
    EXPECT_FALSE(manager.openPortWithType(PortTypeDevice));
    manager.getSelectedWithDevice("MEDXINGPort", PortTypeSpO2);
    EXPECT_FALSE(manager.openPortWithType(PortTypeSpO2)) << "a driver without a port is not open";
    EXPECT_FALSE(manager.openPortWithType(7));
}

TEST_F(DeviceManagerTest, PollFindsAdapterPluggedInLaterAndDriverReachesIt)
{
    QList<QStringList> heard;
    manager.setGetPortsName([&](const QStringList& names) { heard << names; });
    manager.getPortWithIsSpO2(true);
    auto device = plugIn();
    const QString name = device->name();
    ASSERT_TRUE(waitUntil([&] { return !heard.isEmpty() && heard.last().contains(name); }, kPollWaitMs));

    manager.getDeviceByTypeWithType("Treadmill");
    manager.getSelectedWithDevice("TM-400V2", PortTypeDevice);
    manager.selectedPortWithPort(name, PortTypeDevice);
    ASSERT_TRUE(manager.openPortWithType(PortTypeDevice));
    EXPECT_EQ(manager.devicePort()->baudRate(), 4800);
    auto delegate = std::make_shared<RecordingDelegate>();
    manager.currentDevice()->setZk_delegate(delegate);
    manager.startStressDevice();
    EXPECT_TRUE(waitUntil([&] { return device->device.received() == bytes("23 E3 10 00 10 00 FD"); }));

    // Opening from the device control thread answers once the port is really open.
    std::atomic<bool> openedFromWorker = false;
    std::atomic<bool> done = false;
    std::thread worker([&] {
        openedFromWorker = manager.openPortWithType(PortTypeDevice);
        done = true;
    });
    EXPECT_TRUE(waitUntil([&] { return done.load(); }));
    worker.join();
    EXPECT_TRUE(openedFromWorker);

    // Unplugged: the path leaves the system and the far end closes.
    device->unplug();
    EXPECT_TRUE(waitUntil([&] { return delegate->reports().contains("removed"); }, kPollWaitMs));
    EXPECT_TRUE(waitUntil([&] { return !heard.last().contains(name); }, kPollWaitMs));
}

// A poll before anyone listens hands its list to no one: a listener installed later (a settings
// section built after the first poll) must still hear the ports at the next poll.
TEST_F(DeviceManagerTest, ListenerInstalledAfterAPollHearsTheCurrentList)
{
    auto device = plugIn();
    manager.getPortWithIsSpO2(true);
    manager.port();
    QList<QStringList> heard;
    QList<QStringList> heardSpO2;
    manager.setGetPortsName([&](const QStringList& names) { heard << names; });
    manager.setGetPortsNameWithSpO2([&](const QStringList& names) { heardSpO2 << names; });
    manager.port();
    ASSERT_EQ(heard.size(), 1);
    ASSERT_EQ(heardSpO2.size(), 1);
    EXPECT_TRUE(heard.last().contains(device->name()));
    EXPECT_TRUE(heardSpO2.last().contains(device->name()));
}

TEST_F(DeviceManagerTest, PollTellsEachListenerOfAChangeOnce)
{
    QList<QStringList> heard;
    QList<QStringList> heardSpO2;
    manager.setGetPortsName([&](const QStringList& names) { heard << names; });
    manager.setGetPortsNameWithSpO2([&](const QStringList& names) { heardSpO2 << names; });
    auto device = plugIn();
    const QString name = device->name();
    manager.getPortWithIsSpO2(true);
    manager.port();
    ASSERT_EQ(heard.size(), 1);
    ASSERT_EQ(heardSpO2.size(), 1);
    EXPECT_TRUE(heard.last().contains(name));
    EXPECT_EQ(heardSpO2.last(), heard.last());
    manager.port();
    EXPECT_EQ(heard.size(), 1) << "no change, no call";
    EXPECT_EQ(heardSpO2.size(), 1);

    // Without the SpO2 flag only the plain listener hears of the unplugging.
    manager.getPortWithIsSpO2(false);
    device->unplug();
    manager.port();
    ASSERT_EQ(heard.size(), 2);
    EXPECT_FALSE(heard.last().contains(name));
    EXPECT_EQ(heardSpO2.size(), 1);
}

// A Lode treadmill that accepts set-points and answers the speed and elevation queries with
// the values 50 and 25 (passed on as they come).
void lodeTreadmillAnswering50And25(PtyDevice& device, QByteArray& inbox)
{
    while (inbox.size() >= 3 && inbox.size() >= 6 + uint8_t(inbox[2])) {
        const auto command = uint8_t(inbox[1]);
        if (command == 0x08)
            device.reply(bytes("02 08 80 02 00 32 E9 F6"));
        else if (command == 0x0A)
            device.reply(bytes("02 0A 80 02 00 19 D0 29"));
        else if (command == 0x05)
            device.reply(bytes("02 05 80 00 70 79"));
        inbox.remove(0, 6 + uint8_t(inbox[2]));
    }
}

TEST_F(DeviceManagerTest, LoadCommandsReachTheTreadmillAndItsLoadComesBack)
{
    auto device = plugIn();
    device->device.setResponder(lodeTreadmillAnswering50And25);
    manager.getPortWithIsSpO2(true);
    manager.getDeviceByTypeWithType("Treadmill");
    manager.getSelectedWithDevice("LodeTreadmill", PortTypeDevice);
    manager.selectedPortWithPort(device->name(), PortTypeDevice);
    ASSERT_TRUE(manager.openPortWithType(PortTypeDevice));
    EXPECT_EQ(manager.devicePort()->baudRate(), 38400);
    auto delegate = std::make_shared<RecordingDelegate>();
    manager.currentDevice()->setZk_delegate(delegate);

    manager.setLoadWithKmph_or_power(5.0f, 2.5f);
    EXPECT_TRUE(waitUntil([&] { return device->device.received() == bytes("02 05 02 00 32 59 19 03 02 07 02 00 19 18 BE 03"); }))
        << hex(device->device.received());
    device->device.clearReceived();
    manager.requestLoad();
    EXPECT_TRUE(waitUntil([&] { return delegate->reports().contains("load 50 25"); })) << delegate->reports().join("; ").toStdString();
    EXPECT_EQ(hex(device->device.received()), hex(bytes("02 08 00 A6 00 03 02 0A 00 A7 60 03")));
}

TEST_F(DeviceManagerTest, BloodPressureMonitorGetsANewDriverPerBinding)
{
    auto device = plugIn();
    device->device.setResponder([](PtyDevice& d, QByteArray& inbox) {
        while (inbox.size() >= 6) {
            d.reply(inbox.left(6));
            inbox.remove(0, 6);
        }
    });
    manager.getPortWithIsSpO2(true);
    manager.port();
    manager.selectedPortWithPort(device->name(), PortTypeBP);
    const auto first = manager.BPD();
    ASSERT_NE(std::dynamic_pointer_cast<BPDevice>(first), nullptr);
    ASSERT_TRUE(manager.openPortWithType(PortTypeBP));
    manager.startBPWithIsPeripheral(true);
    manager.clearBPWithIsPeripheral(true);
    EXPECT_TRUE(waitUntil([&] { return device->device.received() == "INIT\n\rCLRR\n\r"; }));
    manager.clearBPWithIsPeripheral(false); // no exercise device: dropped
    manager.selectedPortWithPort(device->name(), PortTypeBP);
    EXPECT_NE(manager.BPD(), first);
}

// Three adapters plugged in and bound: a Lode treadmill (which also measures blood pressure
// and SpO2), a separate blood-pressure monitor and a serial SpO2 sensor.
class DeviceManagerRoles : public DeviceManagerTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(DeviceManagerTest::SetUp());
        monitor->device.setResponder([](PtyDevice& d, QByteArray& inbox) { // the monitor echoes each command
            while (inbox.size() >= 6) {
                d.reply(inbox.left(6));
                inbox.remove(0, 6);
            }
        });
        manager.getPortWithIsSpO2(true);
        manager.getDeviceByTypeWithType("Treadmill");
        manager.getSelectedWithDevice("LodeTreadmill", PortTypeDevice);
        manager.getSelectedWithDevice("MEDXINGPort", PortTypeSpO2);
        manager.selectedPortWithPort(treadmill->name(), PortTypeDevice);
        manager.selectedPortWithPort(monitor->name(), PortTypeBP);
        manager.selectedPortWithPort(oximeter->name(), PortTypeSpO2);
        for (int role : {PortTypeDevice, PortTypeBP, PortTypeSpO2})
            ASSERT_TRUE(manager.openPortWithType(role)) << "role " << role;
    }
    // Something each role's device is sent next, so that what came before it is all there.
    struct Later
    {
        PtyDevice& device;
        std::function<void()> send;
        QByteArray sends;
    };
    std::vector<Later> later()
    {
        const QByteArray marker = "<marker>";
        return {{treadmill->device, [&] { manager.deviceState(); }, bytes("02 02 00 A0 A0 03")},
                {monitor->device, [&] { manager.clearBPWithIsPeripheral(true); }, "CLRR\n\r"},
                // The serial SpO2 sensor's driver never writes: its port does.
                {oximeter->device, [this, marker] { manager.SpO2Port()->sendData(marker); }, marker}};
    }

    // Each device, in the order of later(), has received exactly these bytes before the next ones.
    void expectReceived(const std::array<QByteArray, 3>& expected)
    {
        auto next = later();
        for (std::size_t role = 0; role < next.size(); ++role) {
            next[role].send();
            const QByteArray all = expected[role] + next[role].sends;
            PtyDevice& device = next[role].device;
            EXPECT_TRUE(waitUntil([&] { return device.received().size() >= all.size(); })) << "role " << role;
            EXPECT_EQ(hex(device.received()), hex(all)) << "role " << role;
            device.clearReceived();
        }
    }

    std::unique_ptr<PluggedDevice> treadmill = plugIn();
    std::unique_ptr<PluggedDevice> monitor = plugIn();
    std::unique_ptr<PluggedDevice> oximeter = plugIn();
};

struct RouteCase
{
    const char* name;
    std::function<void(StressECGDeviceManager&)> call;
    const char* treadmill;
    const char* monitor;
    const char* oximeter;
};

class DeviceManagerRoutes : public DeviceManagerRoles, public ::testing::WithParamInterface<RouteCase>
{
};

TEST_P(DeviceManagerRoutes, EachCallReachesItsRoleOnly)
{
    GetParam().call(manager);
    expectReceived({bytes(GetParam().treadmill), QByteArray(GetParam().monitor), QByteArray(GetParam().oximeter)});
}

INSTANTIATE_TEST_SUITE_P(
    Calls, DeviceManagerRoutes,
    ::testing::Values(
        RouteCase{"requestBPOfTheMonitor", [](auto& m) { m.requestBPWithIsPeripheral(true); }, "", "DATA\n\r", ""},
        RouteCase{"requestBPOfTheTreadmill", [](auto& m) { m.requestBPWithIsPeripheral(false); }, "02 44 00 92 C0 03",
                  "", ""},
        RouteCase{"breakBPOfTheMonitor", [](auto& m) { m.breakBPWithIsPeripheral(true); }, "", "STOP\n\r", ""},
        RouteCase{"breakBPOfTheTreadmill", [](auto& m) { m.breakBPWithIsPeripheral(false); }, "02 43 00 90 F0 03",
                  "", ""},
        RouteCase{"startSpO2OfTheTreadmill", [](auto& m) { m.startSpO2WithType(PortTypeDevice); },
                  "02 0E 00 A5 A0 03", "", ""},
        RouteCase{"startSpO2OfTheMonitor", [](auto& m) { m.startSpO2WithType(PortTypeBP); }, "", "SPO2\n\r", ""},
        // The serial sensor streams unasked: its driver writes nothing, and no other device hears of it.
        RouteCase{"startSpO2OfTheSensor", [](auto& m) { m.startSpO2WithType(PortTypeSpO2); }, "", "", ""},
        RouteCase{"startSpO2OfNoRole", [](auto& m) { m.startSpO2WithType(7); }, "", "", ""},
        // Only the monitor's SpO2 is a request; asking it again ends it.
        RouteCase{"stopSpO2OfTheMonitor", [](auto& m) { m.stopSpO2WithType(PortTypeBP); }, "", "SPO2\n\r", ""},
        RouteCase{"stopSpO2OfTheTreadmill", [](auto& m) { m.stopSpO2WithType(PortTypeDevice); }, "", "", ""},
        RouteCase{"stopSpO2OfTheSensor", [](auto& m) { m.stopSpO2WithType(PortTypeSpO2); }, "", "", ""}),
    [](const auto& info) { return std::string(info.param.name); });

// The settings name a port the machine does not have: the role keeps no port, so the one bound
// before is neither opened in its place nor left open.
TEST_F(DeviceManagerRoles, APortNotInTheListLeavesTheRoleWithoutAPort)
{
    const std::pair<int, std::function<std::shared_ptr<SerialPort>()>> roles[] = {
        {PortTypeDevice, [this] { return manager.devicePort(); }},
        {PortTypeBP, [this] { return manager.BPPort(); }},
        {PortTypeSpO2, [this] { return manager.SpO2Port(); }}};
    for (const auto& [role, portOf] : roles) {
        const std::shared_ptr<SerialPort> before = portOf();
        ASSERT_TRUE(before && before->isOpen()) << "role " << role;
        manager.selectedPortWithPort(QStringLiteral("ttyUSB0-missing"), role);
        EXPECT_EQ(portOf(), nullptr) << "role " << role;
        EXPECT_FALSE(manager.openPortWithType(role)) << "role " << role;
        EXPECT_TRUE(waitUntil([&] { return !before->isOpen(); })) << "role " << role;
    }
    EXPECT_EQ(manager.currentDevice()->serialPort(), nullptr) << "the treadmill's driver sends nowhere";
}

TEST_F(DeviceManagerRoles, ClosePortClosesTheExerciseDevicePortOnly)
{
    manager.closePort();
    EXPECT_FALSE(manager.devicePort()->isOpen());
    EXPECT_TRUE(manager.BPPort()->isOpen());
    EXPECT_TRUE(manager.SpO2Port()->isOpen());
    manager.requestLoad(); // dropped: the port is closed
    ASSERT_TRUE(manager.openPortWithType(PortTypeDevice));
    expectReceived({QByteArray(), QByteArray(), QByteArray()});
}

} // namespace

} // namespace corvana
