/*
 * Checks that a simulated sensor notifies only on characteristics it offers and the host has
 * subscribed to, and only while the link is up. The fixture scans, discovers and connects before
 * each test, so a test body starts on a live link. Subscriptions travel from the peripheral to the
 * sensor asynchronously, so tests wait for isSubscribed() before they call notify(). Values come
 * back through a recorder that also keeps the full characteristic.
 */
#include "platform/ble/SimulatedBleCentral.h"
#include "platform/ble/SimulatedSensor.h"
#include "tests/platform/ble/BleEventRecorder.h"
#include "tests/support/QtApp.h"

#include <gtest/gtest.h>

namespace corvana {
namespace {

using test::waitUntil;

const QString kService = QStringLiteral("FFB0");
const BleCharacteristic kFirst {kService, QStringLiteral("FFB1")};
const BleCharacteristic kSecond {kService, QStringLiteral("FFB2")};

// Also keeps the service each value came from.
class ValueRecorder : public test::BleEventRecorder {
public:
    void didUpdateValue(BlePeripheral& peripheral, const BleCharacteristic& c, const QByteArray& value,
                        const BleOptionalError& error) override
    {
        {
            // The inner block releases this lock before the base class takes its own, so the two
            // mutexes are never held together.
            std::scoped_lock lock(m_mutex);
            m_from.push_back(c);
        }
        BleEventRecorder::didUpdateValue(peripheral, c, value, error);
    }

    std::vector<BleCharacteristic> from() const
    {
        std::scoped_lock lock(m_mutex);
        return m_from;
    }

private:
    // The base class keeps its mutex private, so this list needs one of its own.
    mutable std::mutex m_mutex;
    std::vector<BleCharacteristic> m_from;
};

class SimulatedSensorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::qtApp();
        central = SimulatedBleCentral::create(&events, {sensor});
        // With no service filter the sensor is found whatever it advertises.
        central->scanForPeripherals({});
        ASSERT_TRUE(waitUntil([&] { return events.read([](auto& e) { return e.lastPeripheral != nullptr; }); }));
        peripheral = events.read([](auto& e) { return e.lastPeripheral; });
        peripheral->setDelegate(&events);
        central->connectPeripheral(peripheral);
        ASSERT_TRUE(waitUntil([&] { return events.read([](auto& e) { return e.connects == 1; }); }));
    }

    // Offers exactly two characteristics, FFB1 and FFB2. The test keeps its own pointer to the
    // sensor so that it can send values and drop the link from the device's side.
    std::shared_ptr<SimulatedSensor> sensor = std::make_shared<SimulatedSensor>(SimulatedSensor::Settings {
        .name = QStringLiteral("SENSOR"), .advertisedServices = {kService},
        .services = {{kService, {kFirst.uuid, kSecond.uuid}}}});
    // Must outlive the central, which holds a plain pointer to it; members are destroyed in
    // reverse order.
    ValueRecorder events;
    std::shared_ptr<SimulatedBleCentral> central;
    std::shared_ptr<BlePeripheral> peripheral;
};

TEST_F(SimulatedSensorTest, SendsOnlyWhatTheHostSubscribedTo)
{
    peripheral->setNotifyValue(true, kSecond);
    ASSERT_TRUE(waitUntil([&] { return sensor->isSubscribed(kSecond.uuid); }));

    // notify() tells by its result whether the value went out, so the refusal needs no wait.
    EXPECT_FALSE(sensor->notify(kFirst.uuid, "first"));
    EXPECT_TRUE(sensor->notify(kSecond.uuid, "second"));
    ASSERT_TRUE(waitUntil([&] { return events.from().size() == 1; }));
    EXPECT_EQ(events.from().front(), kSecond);
    EXPECT_EQ(events.read([](auto& e) { return e.values.front().value; }), "second");
}

TEST_F(SimulatedSensorTest, SubscriptionsEndWithTheLink)
{
    peripheral->setNotifyValue(true, kSecond);
    ASSERT_TRUE(waitUntil([&] { return sensor->isSubscribed(kSecond.uuid); }));

    sensor->dropLink();
    ASSERT_TRUE(waitUntil([&] { return events.read([](auto& e) { return e.disconnects.size() == 1; }); }));
    EXPECT_FALSE(sensor->isSubscribed(kSecond.uuid));
    // The sensor still offers FFB2, but the subscription went with the link, so the value is
    // refused.
    EXPECT_FALSE(sensor->notify(kSecond.uuid, "late"));
}

TEST_F(SimulatedSensorTest, OnlyOfferedCharacteristicsNotify)
{
    peripheral->setNotifyValue(true, {kService, QStringLiteral("FFB9")});
    // The wait is expected to run out: FFB9 is not among the offered characteristics, so asking
    // for it must leave no subscription behind.
    EXPECT_FALSE(waitUntil([&] { return sensor->isSubscribed(QStringLiteral("FFB9")); }, 200));
}

} // namespace
} // namespace corvana
