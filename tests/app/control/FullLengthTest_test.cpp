// The nine-minute demo test through the real completion: what the report then reads must be
// what was recorded, at the second it was recorded.
#include "app/records/MaxHREvent.h"
#include "app/records/STTopEvent.h"
#include "app/report/TestMaximumMET.h"
#include "tests/app/control/FullLengthDemo.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace corvana {
namespace {

using FullLengthTest = test::FullLengthDemo;

// Checks one finished run three ways: the count of seconds kept, the load stored for each second
// against the stage that holds it, and the two figures drawn from them, the maximum MET and the
// peak heart rate.
TEST_F(FullLengthTest, EverySecondRecordedIsItsStagesWithItsLoad)
{
    StressTest* test = toReviewOnTheDemo();
    ASSERT_NE(test, nullptr);

    // A recording without heart rates counts as 0 seconds, so it fails the comparison below
    // instead of reading an empty optional.
    const std::size_t heartRates =
        recording.existHeartRatesArrayWithType(NSStressTestDataManager::kRunning).value_or(std::vector<int16_t>{}).size();
    // 3 * 180 s of exercise and 3 * 60 s of recovery make 720. The run may take about ten steps
    // more, so a stage clock that ends late shows here as a larger count.
    EXPECT_EQ(heartRates, std::size_t(kExerciseSeconds + kRecoverySeconds));
    EXPECT_EQ(test->runningDurationWithReal(true), float(heartRates)) << "the stages hold the seconds recorded";
    for (const StressTestLevel* stage : test->myLevels())
        EXPECT_EQ(stage->duration_real(), stage->duration()) << stage->name().toStdString();

    // Device second s is the second that ends at s: its stage is the one that holds s.
    int disagreeing = 0;
    QString first;
    for (int second = 1; second <= int(heartRates); ++second) {
        const StressTestLevel* stage = test->levelFor(float(second));
        const NSSpeedObject load =
            recording.loadSpeedFor(float(second), NSStressTestDataManager::kRunning).value_or(NSSpeedObject());
        // Exact comparison of the floats holds because the fixture's device reports each ordered
        // speed and grade back unchanged. The null check comes first, as the other two terms read
        // the stage.
        if (!stage || load.treanmillSpeed != stage->targetSpeed() || load.treanmillSlope != stage->targetGrade()) {
            // All disagreeing seconds are counted but only the first is described, so a shift of a
            // whole stage gives one message and not 180.
            if (disagreeing++ == 0)
                first = QStringLiteral("second %1: %2 km/h %3 % recorded, stage %4")
                            .arg(second)
                            .arg(load.treanmillSpeed)
                            .arg(load.treanmillSlope)
                            .arg(stage ? stage->name() : QStringLiteral("none"));
        }
    }
    EXPECT_EQ(disagreeing, 0) << "seconds whose load is another stage's; the first: " << first.toStdString();

    // The highest load came with the last exercise stage, and is told with it.
    EXPECT_TRUE(TestMaximumMET::of(*test, recording).metWithStage(*test).endsWith(QStringLiteral("(Stress 3)")))
        << TestMaximumMET::of(*test, recording).metWithStage(*test).toStdString();

    const MaxHREvent* peak = test->maxHREvent();
    ASSERT_NE(peak, nullptr);
    const StressTestLevel* peakStage = test->levelFor(peak->second());
    ASSERT_NE(peakStage, nullptr);
    EXPECT_FALSE(peakStage->isRecoveryLevel()) << "the peak of the exercise, at " << peak->second() << " s";
}

TEST_F(FullLengthTest, ItsDeepestDepressionIsAnEvent)
{
    StressTest* test = toReviewOnTheDemo();
    ASSERT_NE(test, nullptr);

    // The deepest ST of the event leads over the whole kept exercise and recovery.
    const QList<bool> leads = test->event_available_leadsArray().value_or(QList<bool>());
    // Starting at 0 lets only negative ST count. With no depression, or no event leads, it stays 0
    // and the threshold check after the loop stops the test.
    float deepest = 0.0f;
    int deepestSecond = -1;
    // ST seconds are read from 0, so a run of 720 s is read as 0 to 719.
    for (int second = 0; float(second) < test->runningDurationWithReal(true); ++second) {
        STSecond st;
        ASSERT_TRUE(recording.loadSTAt(float(second), NSStressTestDataManager::kRunning, st)) << second;
        for (qsizetype lead = 0; lead < leads.size(); ++lead) {
            const float mv = float(st.STuv[std::size_t(lead)]) / 1000.0f;
            // The strict comparison keeps the earliest of equally deep seconds, and the event must
            // name that same second. A stored -150 becomes -0.15 mV here.
            if (leads[lead] && mv < deepest) {
                deepest = mv;
                deepestSecond = second;
            }
        }
    }
    ASSERT_LT(deepest, -test->event_STDepression()) << "the demo patient's ST passes the depression threshold";
    EXPECT_GT(deepestSecond, 120) << "deeper after the first two minutes of exercise";

    const QList<STTopEvent*> events = test->topEvents();
    // Type 1 is the depression event; the first one in the list is taken.
    const auto depression = std::find_if(events.begin(), events.end(),
                                         [](const STTopEvent* event) { return event->topType() == 1; });
    ASSERT_NE(depression, events.end()) << "no Max ST Depression event for " << deepest << " mV at " << deepestSecond;
    EXPECT_FLOAT_EQ((*depression)->st(), deepest);
    EXPECT_EQ((*depression)->second(), float(deepestSecond));
}

} // namespace
} // namespace corvana
