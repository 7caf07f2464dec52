// The live screen does what its words say, with real clicks on the real main screen while a
// test runs on the demo ECG.
#include "app/control/DoubleTapButton.h"
#include "app/control/MainScreenState.h"
#include "app/control/UIErgometerControlView.h"
#include "app/monitor/UITopView.h"
#include "app/records/StressTest.h"
#include "app/records/StressTestLevel.h"
#include "app/shell/LiveScreen.h"
#include "tests/app/shell/DemoTestRunFixture.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QTest>

namespace corvana::test {

namespace {

// Long enough that no stage runs out while the test presses STOP.
constexpr float kFirstStageSeconds = 120.0f;

struct StopCase
{
    const char* name;
    // Between the first press and the second; none for a press alone.
    std::optional<int> gapMs;
};

void PrintTo(const StopCase& c, std::ostream* os)
{
    *os << c.name;
}

class LiveAnswers : public DemoTestRun, public ::testing::WithParamInterface<StopCase>
{
protected:
    DoubleTapButton* stopButton()
    {
        auto* panel = main->live().top().findChild<UIErgometerControlView*>();
        return panel ? panel->stopButton() : nullptr;
    }
    bool stopped() const
    {
        const StressTestLevel* stage = currentStage();
        return state() == MainScreenState::kReview || (stage && stage->isRecoveryLevel());
    }
};

// One press sends nothing: it shows "Press STOP again ..." for about 3 s, and a second press
// while it shows stops, however quick or slow.
TEST_P(LiveAnswers, StopObeysASecondPressWhileItsHintShows)
{
    const StopCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(readyToRun());
    StressTest* test = main->currentTest();
    ASSERT_NE(test, nullptr);
    test->myLevels().first()->duration = kFirstStageSeconds;
    ASSERT_TRUE(driver->startExercise());
    ASSERT_TRUE(waitUntil([&] { return recordedSeconds() >= 1; }, kWaitMs));
    DoubleTapButton* stop = stopButton();
    ASSERT_NE(stop, nullptr);

    QTest::mouseClick(stop, Qt::LeftButton);
    QElapsedTimer sinceFirst;
    sinceFirst.start();
    EXPECT_TRUE(stop->hint()->isVisible()) << "the hint shows at the first press";
    EXPECT_FALSE(stopped()) << "one press sends nothing";

    if (!c.gapMs) {
        ASSERT_TRUE(waitUntil([&] { return !stop->armed(); }, kWaitMs));
        EXPECT_GE(sinceFirst.elapsed(), 2500) << "the hint stays long enough to be read";
        EXPECT_FALSE(stop->hint()->isVisible());
        EXPECT_FALSE(stopped());
        EXPECT_EQ(currentStage(), test->myLevels().first());
        return;
    }
    QTest::qWait(*c.gapMs);
    ASSERT_TRUE(stop->armed()) << "armed still after " << sinceFirst.elapsed() << " ms";
    EXPECT_TRUE(stop->hint()->isVisible());
    QTest::mouseClick(stop, Qt::LeftButton);
    EXPECT_TRUE(waitUntil([&] { return stopped(); }, kWaitMs))
        << "the test runs on in stage " << (currentStage() ? currentStage()->name().toStdString() : "none");
    EXPECT_FALSE(stop->hint()->isVisible());
}

INSTANTIATE_TEST_SUITE_P(Presses, LiveAnswers,
                         ::testing::Values(StopCase{"quick", 200}, StopCase{"afterReadingTheHint", 800},
                                           StopCase{"slow", 2500}, StopCase{"alone", std::nullopt}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace

} // namespace corvana::test
