// The one-second record step's J+ms offset, and the blood-pressure and print timers.
#include "app/records/StaticLevel.h"
#include "tests/app/control/LiveParts.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace corvana {
namespace {

using RecordStep = test::LiveParts;

TEST_F(RecordStep, JPlusOffsetFollowsTheHeartRateThreshold)
{
    test::DemoRecording rest(QStringLiteral("StaticECG.dat"));
    ASSERT_NE(toExercise(rest, shortProtocol()), nullptr);
    // Threshold 100 bpm: up to it 80 ms, above it 60.9 ms, given as whole milliseconds.
    const std::pair<int64_t, int16_t> cases[] = {{99, 80}, {100, 80}, {101, 60}};
    for (const auto& [heartRate, offset] : cases) {
        controller.st().setCurrentHR(heartRate);
        controller.run().recordExtInformation();
        zkECGBuffer::Leads templates;
        std::vector<int16_t> uvs;
        std::vector<float> slopes;
        int16_t z = 0;
        int16_t j = 0;
        int16_t jms = 0;
        ASSERT_TRUE(buffer.readLastST(templates, uvs, slopes, z, j, jms));
        EXPECT_EQ(jms, offset) << heartRate << " bpm";
    }
}

TEST_F(RecordStep, WithoutAnSTObjectTheSecondIsStillRecorded)
{
    recording.setCurrentStressTest(newTest(readyPatient()));
    controller.st().setCurrentHR(88);
    controller.run().setSpO2(95);
    controller.run().recordExtInformation();
    EXPECT_EQ(recording.existStressDuration(), 1.0f);
    EXPECT_EQ(recording.loadHRFor(0.0f), 88);
    EXPECT_EQ(recording.loadSpO2For(1.0f), 95);
    EXPECT_EQ(screen.shownSpO2, 95);
}

TEST_F(RecordStep, BloodPressureAndPrintTimersOfAStage)
{
    struct Case
    {
        TestRun::Timings timings;
        bool print;
        std::size_t armed;      // first timers of the stage
        std::size_t afterBP;    // after the first request, with its repeat
        std::size_t afterPrint; // after the first print, with its repeat
        QStringList orders;     // what the first firings asked for
    } cases[] = {
        {{60, 120, 0, 0}, false, 1, 2, 2, {"BP"}},
        {{0, 120, 0, 0}, false, 0, 0, 0, {}},        // no first request: none by timer at all
        {{60, 0, 30, 30}, false, 2, 2, 2, {"BP"}},   // printing off: the print timer does nothing
        {{60, 0, 30, 30}, true, 2, 2, 3, {"BP", "print"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.timings.firstBP << " " << c.timings.cycleBP << " print " << c.print);
        settings.print = c.print;
        devices.orders.clear();
        screen.steps.clear();
        TestRun& run = controller.run();
        StaticLevel& level = *Patient::createStaticLevel();
        level.setBPRequestActionAtSecond(int64_t(c.timings.firstBP));
        level.setBPRequestIntervalSecond(int64_t(c.timings.cycleBP));
        level.setPrintAutoActionAtSecond(int64_t(c.timings.firstPrint));
        level.setPrintAUtoIntervalSecond(int64_t(c.timings.cyclePrint));
        run.armLevelTimers(level);
        EXPECT_EQ(run.pendingTimers(), c.armed);
        if (c.timings.firstBP > 0)
            run.autoRequestBP(&c.timings);
        EXPECT_EQ(run.pendingTimers(), c.afterBP);
        if (c.timings.firstPrint > 0)
            run.autoRequestPrint(&c.timings);
        EXPECT_EQ(run.pendingTimers(), c.afterPrint);
        QStringList asked = devices.orders.filter(QStringLiteral("BP"));
        if (screen.steps.contains(QStringLiteral("print")))
            asked << QStringLiteral("print");
        EXPECT_EQ(asked, c.orders);
        run.cancelExistTimers();
        EXPECT_EQ(run.pendingTimers(), 0u);
    }
}

// The amplifier writes the ECG whatever the main thread does; a record tick that comes late
// records every second that passed meanwhile, and the stages count each of them.
TEST_F(RecordStep, ABusyMainThreadLosesNoRecordedSecond)
{
    test::DemoRecording rest(QStringLiteral("StaticECG.dat"));
    StressTest* test = toLongExercise(rest);
    ASSERT_NE(test, nullptr);
    const auto recorded = [&] { return recording.existStressDuration(); };
    ASSERT_EQ(recorded(), 1.0f) << "Run records its first second";

    // Busy as a long paint or a slow disk keeps it: no tick can fire.
    constexpr int kBusySeconds = 3;
    std::this_thread::sleep_for(std::chrono::milliseconds(kBusySeconds * 1000 + 500));
    ASSERT_TRUE(test::waitUntil([&] { return recorded() > 1.0f; })) << "the record timer runs again";

    EXPECT_GE(recorded(), float(1 + kBusySeconds)) << "the seconds the main thread was busy are recorded";
    EXPECT_EQ(test->performedRunningSeconds(), recorded()) << "and counted by the stage";
}

} // namespace
} // namespace corvana
