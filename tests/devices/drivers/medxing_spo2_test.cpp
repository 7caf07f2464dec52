#include "devices/StressECGDeviceManager.h"
#include "devices/drivers/MEDXINGSpO2.h"
#include "platform/ble/SimulatedBleCentral.h"
#include "platform/ble/SimulatedSensor.h"
#include "tests/devices/DriverOnPty.h"

#include <gtest/gtest.h>

#include <QHash>

#include <atomic>
#include <mutex>
#include <thread>

namespace corvana {

namespace {

using namespace corvana::test;

const QString kSensorName = QStringLiteral("MEDXING-SpO2");
const QString kService = QStringLiteral("FFB0");
const QString kSpO2Value = QStringLiteral("FFB2");
const QString kOtherValue = QStringLiteral("FFB1");

// The oximeter on the air: the SpO2 service with the value characteristic beside another one.
std::shared_ptr<SimulatedSensor> oximeter(const QString& name = kSensorName)
{
    return std::make_shared<SimulatedSensor>(SimulatedSensor::Settings {
        .name = name, .advertisedServices = {kService}, .services = {{kService, {kOtherValue, kSpO2Value}}}});
}

// Frames carry 25 95 at bytes 4-5 and the SpO2 at byte 8.
const QByteArray kFrame97 = bytes("AA 55 0F 08 25 95 00 00 61 00");
const QByteArray kFrame96 = bytes("AA 55 0F 08 25 95 00 00 60 00");

// Stands between the central and the driver: passes every event on, then counts it, so a
// count reached means the driver has handled that event.
class CentralEvents : public BleCentralDelegate
{
public:
    void setDriver(const std::shared_ptr<MEDXINGSpO2>& driver) { driver_ = driver; }

    int stateReports() const { return stateReports_; }
    int disconnects() const { return disconnects_; }
    int discoveries(const QString& name) const
    {
        std::scoped_lock lock(mutex_);
        return discoveries_.value(name);
    }

    void didUpdateState(BleCentral& central, BleAdapterState state) override
    {
        pass([&](MEDXINGSpO2& d) { d.didUpdateState(central, state); });
        ++stateReports_;
    }
    void didDiscoverPeripheral(BleCentral& central, const std::shared_ptr<BlePeripheral>& found,
                               const BleAdvertisement& advertisement) override
    {
        pass([&](MEDXINGSpO2& d) { d.didDiscoverPeripheral(central, found, advertisement); });
        std::scoped_lock lock(mutex_);
        ++discoveries_[found->name()];
    }
    void didConnectPeripheral(BleCentral& central, const std::shared_ptr<BlePeripheral>& connected) override
    {
        pass([&](MEDXINGSpO2& d) { d.didConnectPeripheral(central, connected); });
    }
    void didFailToConnectPeripheral(BleCentral& central, const std::shared_ptr<BlePeripheral>& failed,
                                    const BleError& error) override
    {
        pass([&](MEDXINGSpO2& d) { d.didFailToConnectPeripheral(central, failed, error); });
    }
    void didDisconnectPeripheral(BleCentral& central, const std::shared_ptr<BlePeripheral>& lost,
                                 const BleOptionalError& error) override
    {
        pass([&](MEDXINGSpO2& d) { d.didDisconnectPeripheral(central, lost, error); });
        ++disconnects_;
    }

private:
    // A driver on its way out hears nothing more.
    template <typename F>
    void pass(F&& call)
    {
        if (auto driver = driver_.lock())
            call(*driver);
    }

    std::weak_ptr<MEDXINGSpO2> driver_;
    std::atomic<int> stateReports_ = 0;
    std::atomic<int> disconnects_ = 0;
    mutable std::mutex mutex_;
    QHash<QString, int> discoveries_;
};

class MEDXINGSpO2Test : public ::testing::Test
{
protected:
    void SetUp() override { qtApp(); }
    void TearDown() override { BleCentral::setFactory({}); }

    // Puts the sensors on the air behind an adapter in the given state and starts the driver.
    void start(std::vector<std::shared_ptr<SimulatedSensor>> sensors, std::optional<bool> handleDisconnect = false,
               BleAdapterState adapter = BleAdapterState::PoweredOn)
    {
        events->setDriver(driver);
        BleCentral::setFactory([sensors, adapter, events = events](BleCentralDelegate*) {
            return SimulatedBleCentral::create(events.get(), sensors, adapter);
        });
        driver->setHandleDisconnect(handleDisconnect);
        driver->setZk_delegate(delegate);
        driver->startBluetooth();
    }

    SimulatedBleCentral& central() const { return static_cast<SimulatedBleCentral&>(*driver->btManager()); }

    // Sends each value as one notification, then a last frame of 96 % after a value of 97 %,
    // and waits for the report of that last frame: every value before it has been handled.
    QStringList reportsOf(const std::shared_ptr<SimulatedSensor>& sensor, const std::vector<QByteArray>& values)
    {
        for (const QByteArray& value : values)
            EXPECT_TRUE(sensor->notify(kSpO2Value, value));
        EXPECT_TRUE(sensor->notify(kSpO2Value, kFrame97));
        EXPECT_TRUE(sensor->notify(kSpO2Value, kFrame96));
        EXPECT_TRUE(waitUntil([&] { return delegate->reports().endsWith("spo2 96 1"); }));
        QStringList reports = delegate->reports();
        delegate->clear();
        return reports;
    }

    bool reported(const QStringList& expected) const
    {
        return waitUntil([&] { return delegate->reports() == expected; });
    }

    // Outlives the driver and its central.
    std::shared_ptr<CentralEvents> events = std::make_shared<CentralEvents>();
    std::shared_ptr<RecordingDelegate> delegate = std::make_shared<RecordingDelegate>();
    std::shared_ptr<MEDXINGSpO2> driver = std::make_shared<MEDXINGSpO2>();
};

TEST_F(MEDXINGSpO2Test, FindsConnectsAndSubscribesToTheSpO2Value)
{
    const auto sensor = oximeter();
    start({sensor});

    ASSERT_TRUE(waitUntil([&] { return sensor->isSubscribed(kSpO2Value); }));
    EXPECT_FALSE(sensor->isSubscribed(kOtherValue));
    EXPECT_EQ(driver->peripheral()->name(), kSensorName);
    EXPECT_EQ(driver->SpO2service(), kService);
    EXPECT_FALSE(central().isScanning());
}

TEST_F(MEDXINGSpO2Test, NotificationsReportChangedValuesAndNoReadings)
{
    const auto sensor = oximeter();
    start({sensor});
    ASSERT_TRUE(waitUntil([&] { return sensor->isSubscribed(kSpO2Value); }));

    const std::vector<QByteArray> values = {
        bytes("AA 55 0F 08 25 95 00 00 50 00"), // 80 %
        bytes("AA 55 0F 08 25 95 00 00 50 00"), // the same again: nothing
        bytes("AA 55 0F 08 25 95 00 00 64 00"), // 100 %, the highest valid value
        bytes("AA 55 0F 08 25 95 00 00 7F 00"), // no valid reading
        bytes("AA 55 0F 08 25 95 00 00 00 00"), // 0 %
        bytes("AA 55 0F 08 25 95 00 00 65 00"), // 101: no valid reading
        bytes("AA 55 0F 08 25 95 00 00"),       // cut before the value: no reading, once
        bytes("AA 55 0F 08 25 95 00 00"),
        bytes("AA 55 0F 08 24 95 00 00 50 00"), // not a frame
        bytes("00 AA 55 0F 08 25 95 00 00 50"), // frame not at the start
        QByteArray(),                           // empty value
    };
    EXPECT_EQ(reportsOf(sensor, values), QStringList({"spo2 80 1", "spo2 100 1", "spo2 -1 1", "spo2 0 1", "spo2 -1 1",
                                                      "spo2 -1 1", "spo2 97 1", "spo2 96 1"}));
}

// A backend that waits for its own thread before create() returns: the central's first state
// report reaches the driver, and takes its lock, while startBluetooth is still running.
TEST_F(MEDXINGSpO2Test, CentralReportingWhileBeingMadeIsHeard)
{
    const auto sensor = oximeter();
    BleCentral::setFactory([sensor](BleCentralDelegate* delegate) {
        auto central = SimulatedBleCentral::create(delegate, {sensor}, BleAdapterState::PoweredOn);
        central->queue().runAndWait([] {}); // after the first state report
        return central;
    });
    driver->setHandleDisconnect(false);
    driver->setZk_delegate(delegate);
    std::atomic<bool> started = false;
    std::thread starter([&] {
        driver->startBluetooth();
        started = true;
    });
    if (!waitUntil([&] { return started.load(); })) {
        // Both threads wait for good: keep everything they touch alive to the end.
        starter.detach();
        new std::shared_ptr<MEDXINGSpO2>(driver);
        FAIL() << "startBluetooth and the central's report wait on each other";
    }
    starter.join();
    // The report that came before the central was in place is heard: the search finds the sensor.
    EXPECT_TRUE(waitUntil([&] { return sensor->isSubscribed(kSpO2Value); }));
    EXPECT_EQ(driver->peripheral()->name(), kSensorName);
}

TEST_F(MEDXINGSpO2Test, ValuesOfAnotherCharacteristicAreIgnored)
{
    const auto sensor = oximeter();
    start({sensor});
    ASSERT_TRUE(waitUntil([&] { return sensor->isSubscribed(kSpO2Value); }));
    // Someone else on the host subscribes to the neighbouring characteristic.
    driver->peripheral()->setNotifyValue(true, {kService, kOtherValue});
    ASSERT_TRUE(waitUntil([&] { return sensor->isSubscribed(kOtherValue); }));

    ASSERT_TRUE(sensor->notify(kOtherValue, bytes("AA 55 0F 08 25 95 00 00 50 00")));
    EXPECT_EQ(reportsOf(sensor, {}), QStringList({"spo2 97 1", "spo2 96 1"}));
}

class MEDXINGSpO2NameTest : public MEDXINGSpO2Test, public ::testing::WithParamInterface<const char*>
{
};

TEST_P(MEDXINGSpO2NameTest, OnlyTheExactNameIsTaken)
{
    const auto sensor = oximeter(QString::fromUtf8(GetParam()));
    start({sensor});

    ASSERT_TRUE(waitUntil([&] { return events->discoveries(sensor->name()) >= 2; })) << "told of it twice";
    EXPECT_EQ(driver->peripheral(), nullptr);
    EXPECT_FALSE(sensor->isSubscribed(kSpO2Value));
    EXPECT_TRUE(central().isScanning());
}

INSTANTIATE_TEST_SUITE_P(Names, MEDXINGSpO2NameTest,
                         ::testing::Values("medxing-spo2", "MEDXING-SPO2", "MEDXING-SpO2 ", "MEDXING-SpO2x",
                                           "MEDXING-SpO", ""));

TEST_F(MEDXINGSpO2Test, TheRightSensorIsFoundAmongOthers)
{
    const auto stranger = oximeter(QStringLiteral("MEDXING-SpO2-2"));
    const auto sensor = oximeter();
    start({stranger, sensor});

    ASSERT_TRUE(waitUntil([&] { return sensor->isSubscribed(kSpO2Value); }));
    EXPECT_FALSE(stranger->isSubscribed(kSpO2Value));
}

TEST_F(MEDXINGSpO2Test, DropIsReportedAndTheSensorIsFoundAgain)
{
    const auto sensor = oximeter();
    start({sensor});
    ASSERT_TRUE(waitUntil([&] { return sensor->isSubscribed(kSpO2Value); }));
    ASSERT_TRUE(sensor->notify(kSpO2Value, kFrame97));
    ASSERT_TRUE(reported({"spo2 97 1"}));
    delegate->clear();

    sensor->dropLink();
    EXPECT_TRUE(reported({"removed", "spo2 -1 1"}));
    delegate->clear();

    // The search starts again and the same value counts as new on the new link.
    ASSERT_TRUE(waitUntil([&] { return sensor->isSubscribed(kSpO2Value); }));
    ASSERT_TRUE(sensor->notify(kSpO2Value, kFrame97));
    EXPECT_TRUE(reported({"spo2 97 1"}));
}

TEST_F(MEDXINGSpO2Test, RefusedConnectionIsTriedAgainAtTheNextDiscovery)
{
    const auto sensor = oximeter();
    sensor->setConnectable(false);
    start({sensor});
    ASSERT_TRUE(waitUntil([&] { return driver->peripheral() != nullptr; }));
    EXPECT_TRUE(waitUntil([&] { return central().isScanning(); }));

    sensor->setConnectable(true);
    EXPECT_TRUE(waitUntil([&] { return sensor->isSubscribed(kSpO2Value); }));
    EXPECT_TRUE(delegate->reports().isEmpty());
}

TEST_F(MEDXINGSpO2Test, AdapterOffEndsTheLinkAndPowerOnSearchesAgain)
{
    const auto sensor = oximeter();
    start({sensor}, false, BleAdapterState::PoweredOff);
    // Told the adapter is off, the driver does not search, and nothing is found without a search.
    ASSERT_TRUE(waitUntil([&] { return events->stateReports() == 1; }));
    EXPECT_FALSE(central().isScanning());
    EXPECT_EQ(driver->peripheral(), nullptr);

    central().setAdapterState(BleAdapterState::PoweredOn);
    ASSERT_TRUE(waitUntil([&] { return sensor->isSubscribed(kSpO2Value); }));

    central().setAdapterState(BleAdapterState::PoweredOff);
    EXPECT_TRUE(reported({"removed", "spo2 -1 1"}));
    EXPECT_FALSE(sensor->isSubscribed(kSpO2Value));

    central().setAdapterState(BleAdapterState::PoweredOn);
    EXPECT_TRUE(waitUntil([&] { return sensor->isSubscribed(kSpO2Value); }));
}

TEST_F(MEDXINGSpO2Test, WithoutDriverSearchAnotherDiscoveryConnectsTheSensorKept)
{
    const auto sensor = oximeter();
    start({sensor}, std::nullopt);
    ASSERT_TRUE(waitUntil([&] { return driver->peripheral() != nullptr; }));
    EXPECT_FALSE(central().isScanning());
    ASSERT_TRUE(waitUntil([&] { return events->discoveries(kSensorName) >= 1; }));
    EXPECT_EQ(driver->peripheral()->state(), BlePeripheralState::Disconnected) << "kept, not connected";

    // The next power-on searches again; the sensor found then is connected.
    central().setAdapterState(BleAdapterState::PoweredOff);
    central().setAdapterState(BleAdapterState::PoweredOn);
    EXPECT_TRUE(waitUntil([&] { return sensor->isSubscribed(kSpO2Value); }));
}

TEST_F(MEDXINGSpO2Test, ManagerWithoutBluetoothSensorAnswersNothing)
{
    StressECGDeviceManager manager;
    manager.connectBluetoothSpO2();
    EXPECT_FALSE(manager.isSpO2BluetoothWithName(kSensorName));
    EXPECT_EQ(manager.getSpO2BlueToothName(), std::nullopt);

    // A driver that has found nothing yet answers the same.
    manager.setBluetoothSpO2(driver);
    manager.connectBluetoothSpO2();
    EXPECT_FALSE(manager.isSpO2BluetoothWithName(kSensorName));
    EXPECT_EQ(manager.getSpO2BlueToothName(), std::nullopt);
}

class MEDXINGSpO2ManagerTest : public MEDXINGSpO2Test, public ::testing::WithParamInterface<std::optional<bool>>
{
protected:
    StressECGDeviceManager manager;
};

// With the driver's own search off, the sensor found is named through the manager and
// connected on request, and a drop is reported without a new search.
TEST_P(MEDXINGSpO2ManagerTest, ManagerNamesAndConnectsTheSensorFound)
{
    const auto sensor = oximeter();
    manager.setBluetoothSpO2(driver);
    start({sensor}, GetParam());
    ASSERT_TRUE(waitUntil([&] { return manager.getSpO2BlueToothName().has_value(); }));
    EXPECT_EQ(manager.getSpO2BlueToothName(), kSensorName);
    EXPECT_TRUE(manager.isSpO2BluetoothWithName(kSensorName));
    EXPECT_FALSE(manager.isSpO2BluetoothWithName(QStringLiteral("MEDXING-SpO")));
    EXPECT_FALSE(sensor->isSubscribed(kSpO2Value));

    manager.connectBluetoothSpO2();
    ASSERT_TRUE(waitUntil([&] { return sensor->isSubscribed(kSpO2Value); }));
    ASSERT_TRUE(sensor->notify(kSpO2Value, kFrame97));
    ASSERT_TRUE(reported({"spo2 97 1"}));

    sensor->dropLink();
    EXPECT_TRUE(reported({"spo2 97 1", "removed", "spo2 -1 1"}));
    // Once the drop is handled no search runs, and only a search or a request connects again.
    ASSERT_TRUE(waitUntil([&] { return events->disconnects() == 1; }));
    EXPECT_FALSE(central().isScanning());
    EXPECT_EQ(driver->peripheral()->state(), BlePeripheralState::Disconnected);
}

INSTANTIATE_TEST_SUITE_P(HandleDisconnect, MEDXINGSpO2ManagerTest, ::testing::Values(std::nullopt, true));

TEST(MEDXINGSpO2Port, KeepsItsSerialPortWithoutHearingIt)
{
    DriverOnPty<MEDXINGSpO2> rig(std::make_shared<MEDXINGSpO2>(
        ZKStressDevice::SpO2{.name = "MEDXING-SpO2", .baud = 9600, .databits = 8, .stopbits = 1, .parity = 0}));
    rig.open(false);
    EXPECT_EQ(rig.driver->protPath(), rig.device.path());
    rig.replyAndWaitRead(kFrame97);
    EXPECT_TRUE(rig.delegate->reports().isEmpty());
}

} // namespace

} // namespace corvana
