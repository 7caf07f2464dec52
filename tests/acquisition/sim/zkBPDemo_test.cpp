#include "acquisition/sim/zkBPDemo.h"

#include "tests/support/QtApp.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

TEST(zkBPDemo, OneMeasurementAtATime)
{
    zkBPDemo bp;
    std::atomic<int> calls{0};
    std::atomic<bool> refusedInside{false};
    std::atomic<bool> success{false};
    std::atomic<int> diastolic{-1}, systolic{-1};
    ASSERT_TRUE(bp.requestBloodPressureWithHandler([&](bool ok, int dia, int sys) {
        refusedInside = !bp.requestBloodPressureWithHandler([](bool, int, int) {});
        success = ok;
        diastolic = dia;
        systolic = sys;
        ++calls;
    }));
    EXPECT_TRUE(bp.isTesting());
    EXPECT_FALSE(bp.requestBloodPressureWithHandler([&](bool, int, int) { ++calls; }));
    ASSERT_TRUE(corvana::test::waitUntil([&] { return !bp.isTesting(); }, 12000));
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(refusedInside) << "the flag is still set while the handler runs";
    if (success) {
        EXPECT_GE(diastolic, 70);
        EXPECT_LE(diastolic, 119);
        EXPECT_GE(systolic, 130);
        EXPECT_LE(systolic, 199);
    } else {
        EXPECT_EQ(diastolic, 0);
        EXPECT_EQ(systolic, 0);
    }
}

TEST(zkBPDemo, GoingAwayCancelsTheWaitingMeasurement)
{
    std::atomic<int> calls{0};
    {
        zkBPDemo bp;
        ASSERT_TRUE(bp.requestBloodPressureWithHandler([&](bool, int, int) { ++calls; }));
    }  // returns at once, without waiting out the 5 to 9 s
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(calls, 0);
}

} // namespace
