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

#include <gtest/gtest.h>

namespace corvana {

namespace {

using namespace corvana::test;

class BloodPressureRecorderTest : public Records
{
protected:
    void SetUp() override
    {
        Records::SetUp();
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

// During exercise a pressure above the threshold first raises its event, then shows, then is
// recorded on the progress bar.
TEST_F(BloodPressureRecorderTest, ExerciseRaisesTheEventShowsAndRecordsOnce)
{
    enter(MainScreenState::kExercise);
    recorder.BPTestResult(84, 128, true, false);
    recorder.BPTestResult(100, 210, false, false);
    EXPECT_EQ(display.steps, QStringList({"show 128/84", "bar 128/84 scheduled", "BP on", "event 210/100",
                                          "show 210/100", "bar 210/100", "BP on"}));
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
    EXPECT_EQ(display.steps, QStringList({"event 210/100", "show 210/100", "bar 210/100 typed", "BP on"}));
}

TEST_F(BloodPressureRecorderTest, OutsideThePhasesOnlyShows)
{
    for (const int64_t state : {MainScreenState::kHome, MainScreenState::kPrepared, MainScreenState::kReview,
                                MainScreenState::kPhaseFinished}) {
        display.steps.clear();
        enter(state);
        recorder.BPTestResult(100, 210, false, false);
        EXPECT_EQ(display.steps, QStringList({"show 210/100", "BP on"})) << state;
    }
    EXPECT_EQ(test->staticECG()->bpResult(), nullptr);
}

} // namespace

} // namespace corvana
