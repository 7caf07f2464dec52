#include "platform/ble/QtBleCentral.h"
#include "tests/platform/ble/BleEventRecorder.h"
#include "tests/support/QtApp.h"

#include <gtest/gtest.h>

namespace corvana {
namespace {

using test::BleEventRecorder;
using test::waitUntil;

// Runs on any machine: with an adapter the central reports its state; without one (CI) it
// must say so, refuse to scan, and come down cleanly.
TEST(QtBleCentralTest, ReportsAdapterStateAndComesDownCleanly)
{
    test::qtApp();
    BleEventRecorder events;
    auto central = QtBleCentral::create(&events);
    ASSERT_TRUE(waitUntil([&] { return events.read([](auto& e) { return !e.states.empty(); }); }))
        << "the adapter's state was never reported";
    const BleAdapterState state = events.read([](auto& e) { return e.states.front(); });
    EXPECT_NE(state, BleAdapterState::Unknown);
    EXPECT_EQ(central->state(), state);
    central->scanForPeripherals({"FEFB"});
    waitUntil([] { return false; }, 200);
    if (state != BleAdapterState::PoweredOn) {
        EXPECT_FALSE(central->isScanning());
    }
    central->stopScan();
    central.reset();
    EXPECT_TRUE(events.read([](auto& e) { return e.failures.empty() && e.disconnects.empty(); }));
}

TEST(QtBleCentralTest, DefaultFactoryMakesAQtCentral)
{
    test::qtApp();
    BleCentral::setFactory({});
    BleEventRecorder events;
    auto central = BleCentral::create(&events);
    EXPECT_NE(std::dynamic_pointer_cast<QtBleCentral>(central), nullptr);
}

} // namespace
} // namespace corvana
