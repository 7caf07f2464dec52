#include "acquisition/sim/zkBPDemo.h"
#include "app/control/BloodPressureRecorder.h"
#include "app/control/BloodPressureRequest.h"
#include "app/control/MainScreenState.h"
#include "app/records/BPResult.h"
#include "app/records/StaticLevel.h"
#include "tests/app/control/BloodPressureScreen.h"
#include "tests/app/control/DeviceRig.h"
#include "tests/app/control/ScreenLog.h"
#include "tests/app/records/RecordsTestSupport.h"
#include "tests/support/OpenAlerts.h"

#include <gtest/gtest.h>

#include <functional>

namespace corvana {

namespace {

using namespace corvana::test;

class BloodPressureRecorderTest : public Records
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(Records::SetUp());
        test = newTest(readyPatient());
        test->staticECG = Patient::createStaticLevel();
        test->warmup = Patient::createStaticLevel();
    }
    void enter(int64_t state)
    {
        if (state == MainScreenState::kResting)
            screenState.systemStartPressedState();
        else if (state == MainScreenState::kExercise)
            screenState.systemRunButtonPressedState();
        else
            screenState.setPhaseState(state);
    }

    ScreenLog screen;
    MainScreenState screenState{screen};
    BloodPressureScreen display;
    StressTest* test = nullptr;
    EventThresholds thresholds{.bpOn = true, .bpSys = 150, .bpDia = 100};
    BloodPressureRecorder recorder{screenState, [this] { return test; }, [this] { return thresholds; }, display};
};

TEST_F(BloodPressureRecorderTest, RestingKeepsOneResultOnItsLevel)
{
    enter(MainScreenState::kResting);
    recorder.BPTestResult(80, 120, false, false);
    recorder.BPTestResult(85, 132, false, true);
    BPResult* result = test->staticECG()->bpResult();
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->systolic(), 132.0f);
    EXPECT_EQ(result->diastolic(), 85.0f);
    EXPECT_TRUE(result->manualInput());
    EXPECT_EQ(test->warmup()->bpResult(), nullptr);
    EXPECT_EQ(display.steps, QStringList({"show 120/80", "BP on", "show 132/85", "BP on"}));
}

TEST_F(BloodPressureRecorderTest, WarmUpStoresOnTheWarmUpLevel)
{
    enter(MainScreenState::kWarmUp);
    recorder.BPTestResult(70, 110, true, false);
    ASSERT_NE(test->warmup()->bpResult(), nullptr);
    EXPECT_EQ(test->warmup()->bpResult()->systolic(), 110.0f);
    EXPECT_EQ(test->staticECG()->bpResult(), nullptr);
}

// During exercise a pressure above the threshold first raises its event, then is recorded on
// the progress bar, then shows: shown, it is kept.
TEST_F(BloodPressureRecorderTest, ExerciseRaisesTheEventRecordsAndShowsOnce)
{
    enter(MainScreenState::kExercise);
    recorder.BPTestResult(84, 128, true, false);
    recorder.BPTestResult(100, 210, false, false);
    EXPECT_EQ(display.steps, QStringList({"bar 128/84 scheduled", "show 128/84", "BP on", "event 210/100",
                                          "bar 210/100", "show 210/100", "BP on"}));
}

// A pressure typed in the left panel used to be recorded twice during exercise when it rated as
// an event: once by the panel's handler, once as the result.
TEST_F(BloodPressureRecorderTest, TypedPressureIsRecordedOnce)
{
    enter(MainScreenState::kExercise);
    FixedDeviceSettings settings;
    StressECGDeviceManager manager;
    zkDeviceControllerView devices{settings, manager};
    zkBPDemo demo;
    BloodPressureRequest request(display, recorder, settings, devices, demo);
    request.typedPressure(210.0f, 100.0f);
    EXPECT_EQ(display.steps, QStringList({"event 210/100", "bar 210/100 typed", "show 210/100", "BP on"}));
}

// A bar that records nothing (no test bound) leaves nothing shown.
TEST_F(BloodPressureRecorderTest, NotShownWhereTheBarKeptNothing)
{
    enter(MainScreenState::kExercise);
    display.barSecond.reset();
    recorder.BPTestResult(84, 128, false, false);
    EXPECT_EQ(display.steps, QStringList({"bar 128/84"}));
    EXPECT_EQ(closeAlerts(), QStringList({BloodPressureRecorder::kNoTestText.arg(128).arg(84)}));
}

// Where no test records, a reading is neither stored nor shown, and the user is told; the entry
// stays as the state has it.
TEST_F(BloodPressureRecorderTest, WithoutARecordingTestNothingIsShown)
{
    enter(MainScreenState::kWarmUp);
    for (const int64_t state : {MainScreenState::kHome, MainScreenState::kPrepared, MainScreenState::kReview}) {
        display.steps.clear();
        if (state == MainScreenState::kHome)
            screenState.systemInitOrHomeState();
        else if (state == MainScreenState::kPrepared)
            screenState.systemNewStressWaitingStartState();
        else
            screenState.systemReviewStressState();
        recorder.BPTestResult(100, 210, false, false);
        EXPECT_TRUE(display.steps.isEmpty()) << state << ": " << display.steps.join(u',').toStdString();
        EXPECT_EQ(closeAlerts(), QStringList({BloodPressureRecorder::kNoTestText.arg(210).arg(100)})) << state;
    }
    EXPECT_EQ(test->warmup()->bpResult(), nullptr);
}

// A reading that comes once a phase has finished (a monitor slow to answer, the manual entry
// typed late) is the phase's own: stored on its level and shown, the entry left off.
TEST_F(BloodPressureRecorderTest, AFinishedPhaseKeepsItsLateReading)
{
    const struct
    {
        int64_t phase;
        std::function<StaticLevel*(StressTest&)> level;
    } cases[] = {
        {MainScreenState::kResting, [](StressTest& t) { return t.staticECG(); }},
        {MainScreenState::kWarmUp, [](StressTest& t) { return t.warmup(); }},
    };
    for (const auto& c : cases) {
        display.steps.clear();
        enter(c.phase);
        // The resting ECG's end passes through home for a moment.
        screenState.setPhaseState(MainScreenState::kHome);
        screenState.setPhaseState(MainScreenState::kPhaseFinished);
        recorder.BPTestResult(82, 126, false, false);
        ASSERT_NE(c.level(*test)->bpResult(), nullptr) << c.phase;
        EXPECT_EQ(c.level(*test)->bpResult()->systolic(), 126.0f);
        EXPECT_EQ(display.steps, QStringList({"show 126/82"})) << c.phase;
    }
}

// A reading that comes while the recording is kept waits, unshown, and is stored on the phase
// that ended once the saving is done; the exercise's is told where it went, since the review
// follows.
TEST_F(BloodPressureRecorderTest, AReadingDuringTheSavingIsStoredOnItsPhaseOnceSaved)
{
    closeAlerts();
    const struct
    {
        int64_t phase;
        QStringList steps;
        bool told;
    } cases[] = {
        {MainScreenState::kWarmUp, {"show 150/90"}, false},
        {MainScreenState::kExercise, {"bar 150/90 typed", "show 150/90"}, true},
    };
    for (const auto& c : cases) {
        display.steps.clear();
        enter(c.phase);
        screenState.setPhaseState(MainScreenState::kSaving);
        recorder.BPTestResult(90, 150, false, true);
        EXPECT_TRUE(display.steps.isEmpty()) << c.phase << ": shown before it was stored";
        if (c.phase == MainScreenState::kWarmUp)
            EXPECT_EQ(test->warmup()->bpResult(), nullptr) << "stored before the saving was done";
        screenState.saveRecording([] {});
        EXPECT_EQ(display.steps, c.steps) << c.phase;
        const QStringList told = closeAlerts();
        if (c.told) {
            ASSERT_EQ(told.size(), 1);
            EXPECT_TRUE(told.first().contains(QStringLiteral("150/90 mmHg taken at 00:42"))) << told.first().toStdString();
        } else {
            EXPECT_TRUE(told.isEmpty()) << told.join(u'|').toStdString();
            ASSERT_NE(test->warmup()->bpResult(), nullptr);
            EXPECT_EQ(test->warmup()->bpResult()->systolic(), 150.0f);
        }
    }
}

} // namespace

} // namespace corvana
