#include "platform/ble/QtBleCentral.h"
#include "platform/ble/QtBlePeripheral.h"
#include "tests/platform/ble/BleEventRecorder.h"
#include "tests/support/QtApp.h"

#include <QBluetoothAddress>

#include <gtest/gtest.h>

namespace corvana {
namespace {

using test::BleEventRecorder;
using test::waitUntil;

// What the peripheral tells its central about the link, from the central's queue.
struct LinkEvents {
    QtBlePeripheral::LinkHooks hooks()
    {
        return {[this] { ++connects; }, [this](const BleError&) { ++failures; },
                [this](const BleOptionalError&) { ++disconnects; }};
    }

    std::atomic<int> connects {0};
    std::atomic<int> failures {0};
    std::atomic<int> disconnects {0};
};

// A link attempt through the system's Bluetooth on a machine without an adapter (CI): it must
// end in one failure report, leave nothing half open and come down cleanly.
class QtBlePeripheralTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::qtApp();
        central = QtBleCentral::create(&centralEvents);
        ASSERT_TRUE(waitUntil([&] { return centralEvents.read([](auto& e) { return !e.states.empty(); }); }))
            << "the adapter's state was never reported";
        if (central->state() != BleAdapterState::Unsupported)
            GTEST_SKIP() << "needs a machine without a Bluetooth adapter";
        QBluetoothDeviceInfo info(QBluetoothAddress(QStringLiteral("5A:00:00:00:00:01")), QStringLiteral("QORVA12345"), 0);
        info.setCoreConfigurations(QBluetoothDeviceInfo::LowEnergyCoreConfiguration);
        peripheral = std::make_shared<QtBlePeripheral>(central, info);
        peripheral->setDelegate(&peripheralEvents);
    }

    void connectOnQueue()
    {
        central->queue().runAndWait([&] { peripheral->connectOnQueue(central->queue().context(), link.hooks()); });
    }

    BleEventRecorder centralEvents;
    BleEventRecorder peripheralEvents;
    LinkEvents link;
    std::shared_ptr<QtBleCentral> central;
    std::shared_ptr<QtBlePeripheral> peripheral;
};

TEST_F(QtBlePeripheralTest, LinkWithoutAdapterFailsOnceAndComesDownCleanly)
{
    connectOnQueue();
    ASSERT_TRUE(waitUntil([&] { return link.failures == 1; }));
    EXPECT_EQ(peripheral->state(), BlePeripheralState::Disconnected);

    // Requests on a link that is not up are refused without reaching the stack.
    peripheral->discoverServices();
    peripheral->writeValue(QByteArray::fromHex("ff"), {"FEFB", "00000003-0000-1000-8000-008025000000"},
                           BleWriteType::WithResponse);
    waitUntil([] { return false; }, 200);
    EXPECT_EQ(link.failures, 1);
    EXPECT_EQ(link.connects, 0);
    EXPECT_EQ(link.disconnects, 0);
    EXPECT_FALSE(peripheralEvents.read([](auto& e) { return e.servicesReported; }));

    central->queue().runAndWait([&] { peripheral->closeOnQueue(); });
    central.reset();
    EXPECT_EQ(peripheral->state(), BlePeripheralState::Disconnected);
}

TEST_F(QtBlePeripheralTest, SecondAttemptAfterAFailureIsReportedAgain)
{
    connectOnQueue();
    ASSERT_TRUE(waitUntil([&] { return link.failures == 1; }));
    connectOnQueue();
    ASSERT_TRUE(waitUntil([&] { return link.failures == 2; }));
    EXPECT_EQ(link.connects, 0);
    central->queue().runAndWait([&] { peripheral->closeOnQueue(); });
}

} // namespace
} // namespace corvana
