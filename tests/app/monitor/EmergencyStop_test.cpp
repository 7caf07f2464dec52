// The load panel's stop button, double-tapped on the real main screen while a test runs on the
// demo ECG: however early it comes and whatever the recovery is called, the test ends in the
// review, kept with every stage closed.
#include "app/control/DoubleTapButton.h"
#include "app/control/MainScreenState.h"
#include "app/control/UIErgometerControlView.h"
#include "app/monitor/UITopView.h"
#include "app/records/StressTest.h"
#include "app/records/StressTestLevel.h"
#include "app/shell/LiveScreen.h"
#include "tests/app/monitor/ProgressTestSupport.h"
#include "tests/app/shell/DemoTestRunFixture.h"

#include <QFile>
#include <QTest>

namespace corvana::test {

namespace {

constexpr int64_t kClosed = 3;

struct StopCase
{
    const char* name;
    // Seconds of exercise recorded after Run before the stop; Run itself records the first.
    std::size_t secondsBeforeStop;
    // What the test's first recovery stage is called; the stop looks for "Recovery 1".
    const char* recoveryName;
    // The seconds the recovery stage ran: all of them, or none when the stop found no recovery.
    float recoverySeconds;
};

void PrintTo(const StopCase& c, std::ostream* os)
{
    *os << c.name;
}

class EmergencyStop : public DemoTestRun, public ::testing::WithParamInterface<StopCase>
{
protected:
    void doubleTapStop()
    {
        auto* panel = main->live().top().findChild<UIErgometerControlView*>();
        ASSERT_NE(panel, nullptr);
        QTest::mouseDClick(panel->stopButton(), Qt::LeftButton);
    }
};

TEST_P(EmergencyStop, EndsTheTestInTheReviewWithItsStagesClosed)
{
    const StopCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(readyToRun());
    StressTest* test = main->currentTest();
    ASSERT_NE(test, nullptr);
    const QList<StressTestLevel*> stages = test->myLevels();
    ASSERT_EQ(stages.size(), 3);
    stages.last()->name = QString::fromLatin1(c.recoveryName);
    // The first stage must not run out before a loaded machine gets to the stop: the stop ends it.
    stages.first()->duration = float(kOpenStageSeconds);

    ASSERT_TRUE(driver->startExercise());
    ASSERT_TRUE(waitUntil([&] { return recordedSeconds() >= c.secondsBeforeStop; }, kWaitMs));
    ASSERT_EQ(state(), MainScreenState::kExercise);
    doubleTapStop();

    ASSERT_TRUE(waitUntil([&] { return state() == MainScreenState::kReview; }, kWaitMs))
        << "the test still runs in state " << state() << ", stage "
        << (currentStage() ? currentStage()->name().toStdString() : std::string("none"));
    EXPECT_EQ(main->currentTest(), test);
    EXPECT_TRUE(test->patient()->myStressTests().contains(test)) << "the test is kept";
    EXPECT_TRUE(QFile::exists(docs.filePath(test->folder() + QStringLiteral("/running_hr.dat"))))
        << "its exercise recording is kept";
    for (const StressTestLevel* stage : stages)
        EXPECT_EQ(stage->state(), kClosed) << stage->name().toStdString();
    EXPECT_EQ(stages[1]->duration_real(), 0.0f) << "the stage after the stop never ran";
    EXPECT_EQ(stages[2]->duration_real(), c.recoverySeconds);
}

INSTANTIATE_TEST_SUITE_P(
    LoadPanel, EmergencyStop,
    ::testing::Values(StopCase{"rightAfterRun", 0, "Recovery 1", float(DemoTestRun::kStageSeconds)},
                      StopCase{"withoutRecovery1", 2, "Cool down", 0.0f}),
    [](const auto& info) { return std::string(info.param.name); });

// On the bar alone, a moment the screen does not leave open, as Run records its first second at
// once: Run has started the first stage, and the stage clock has not counted a second of it yet.
class StopBeforeTheFirstSecond : public ProgressBar
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(ProgressBar::SetUp());
        bar->setCurrentStressTest(test);
        stress1->setState(1);
    }
};

TEST_F(StopBeforeTheFirstSecond, MovesIntoRecoveryWithNoTimeForTheStagesLeft)
{
    bar->emergencyStop();
    EXPECT_EQ(test->currentLevel(), recovery);
    EXPECT_EQ(recovery->targetSpeed(), 0.0f);
    for (const StressTestLevel* stage : {stress1, stress2}) {
        EXPECT_EQ(stage->state(), 2) << stage->name().toStdString();
        EXPECT_EQ(stage->duration_real(), 0.0f) << stage->name().toStdString();
    }
    EXPECT_EQ(host.calls, QStringList({"cancel timers", "arm timers"}));
}

TEST_F(StopBeforeTheFirstSecond, WithoutARecoveryStageClosesEveryStage)
{
    recovery->name = QStringLiteral("Cool down");
    bar->emergencyStop();
    EXPECT_EQ(test->currentLevel(), nullptr);
    for (const StressTestLevel* stage : {stress1, stress2, recovery})
        EXPECT_EQ(stage->state(), 2) << stage->name().toStdString();
    bool refresh = false;
    bool isNew = false;
    EXPECT_TRUE(test->isCompletedAfterAppendHR(100, true, refresh, isNew)) << "the next second completes the test";
}

TEST_F(StopBeforeTheFirstSecond, BeforeRunThereIsNothingToStop)
{
    stress1->setState(0);
    bar->emergencyStop();
    EXPECT_EQ(test->currentLevel(), nullptr);
    for (const StressTestLevel* stage : {stress1, stress2, recovery})
        EXPECT_EQ(stage->state(), 0) << stage->name().toStdString();
    EXPECT_EQ(host.calls, QStringList({"cancel timers"}));
}

} // namespace

} // namespace corvana::test
