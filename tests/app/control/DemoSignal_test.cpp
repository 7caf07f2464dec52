// The simulated signal: the SpO2 source, and a test prepared on the demo ECG.
#include "app/control/zkSPO2Demo.h"
#include "tests/app/control/LiveParts.h"

#include <gtest/gtest.h>

namespace corvana {
namespace {

TEST(SimulatedSpO2, DeliversCappedValuesFromOneProducer)
{
    test::qtApp();
    std::atomic<float> fraction{1.02f};
    zkSPO2Demo source([&] { return fraction.load(); });
    std::atomic<int> first{0};
    std::atomic<int> second{0};
    std::atomic<float> last{0.0f};

    source.collect_start();
    EXPECT_FALSE(source.isRunning()) << "no callback kept before the first start";

    ASSERT_TRUE(source.startWithHandler([&](float value) {
        last = value;
        ++first;
    }));
    EXPECT_FALSE(source.startWithHandler([&](float) { ++second; })) << "already running";
    ASSERT_TRUE(test::waitUntil([&] { return first > 0; }));
    EXPECT_EQ(last, 1.0f) << "never above 100 %";

    // A stop and a start straight after: the kept callback goes on, from one producer.
    source.collect_stop();
    fraction = 0.95f;
    source.collect_start();
    EXPECT_TRUE(source.isRunning());
    ASSERT_TRUE(test::waitUntil([&] { return last == 0.95f; }));
    EXPECT_EQ(second, 0);
    EXPECT_EQ(source.lastResult(), 0.95f);
}

using DemoTest = test::LiveParts;

TEST_F(DemoTest, PreparedAtOnceOnTheDemoECG)
{
    settings.demo = true;
    Patient* patient = readyPatient();
    controller.newSchemePreWithPatient(patient);

    EXPECT_EQ(controller.state().currentState(), MainScreenState::kPrepared);
    EXPECT_TRUE(screen.steps.filter(QStringLiteral("device check")).isEmpty());
    EXPECT_TRUE(screen.steps.contains(QStringLiteral("start row")));
    EXPECT_TRUE(demoECG.isRunning());
    EXPECT_FALSE(demoECG.pauseStaticDemoECG()) << "the resting recording plays once the test is prepared";
    EXPECT_TRUE(test::waitUntil([&] { return screen.realtimeSamples >= 800; }));
    EXPECT_TRUE(test::waitUntil([&] { return screen.shownHR == 72; })) << "the demo's resting rate";
    EXPECT_EQ(controller.st().currentHR(), 72);
    EXPECT_TRUE(test::waitUntil([&] { return screen.shownSpO2 == 97; })) << "0.97 shows as 97";
    EXPECT_EQ(controller.run().spO2(), 97);

    // Start: the feeding thread now fills the resting collector while the main thread goes on.
    StressTest* test = controller.staticStartWithPatient(patient, shortProtocol(), {}, {});
    ASSERT_NE(test, nullptr);
    EXPECT_TRUE(test::waitUntil([&] { return screen.viewed[LiveTestPanels::kPostureButton] >= 1.0f; }));
    controller.state().endButtonAction();
    EXPECT_EQ(controller.state().currentState(), MainScreenState::kHome);
    EXPECT_TRUE(demoECG.pauseStaticDemoECG());
}

TEST_F(DemoTest, DeviceCheckWaitsForTheScreenOnTop)
{
    screen.deviceCheckFree = false;
    controller.newSchemePreWithPatient(readyPatient(QStringLiteral("First")));
    controller.newSchemePreWithPatient(readyPatient()); // chosen again: only this one waits
    EXPECT_TRUE(screen.steps.filter(QStringLiteral("device check")).isEmpty());
    EXPECT_EQ(controller.state().currentState(), MainScreenState::kHome);

    screen.deviceCheckFree = true;
    EXPECT_TRUE(test::waitUntil([&] { return !screen.steps.filter(QStringLiteral("device check")).isEmpty(); }));
    EXPECT_EQ(screen.steps.filter(QStringLiteral("device check")), QStringList({"device check Keller"}))
        << "the earlier choice no longer waits";
}

} // namespace
} // namespace corvana
