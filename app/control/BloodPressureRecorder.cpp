#include "app/control/BloodPressureRecorder.h"

#include "app/control/BloodPressureDisplay.h"
#include "app/control/MainScreenState.h"
#include "app/records/BPResult.h"
#include "app/records/Patient.h"
#include "app/records/RecordedValues.h"
#include "app/records/StaticLevel.h"
#include "app/records/StressTest.h"
#include "app/settings/EventDecider.h"
#include "ecgtools/util/Tolvane.h"

namespace corvana {

BloodPressureRecorder::BloodPressureRecorder(const MainScreenState& state, std::function<StressTest*()> currentTest,
                                             std::function<EventThresholds()> thresholds,
                                             BloodPressureDisplay& display)
    : state_(state)
    , currentTest_(std::move(currentTest))
    , thresholds_(std::move(thresholds))
    , display_(display)
{
}

void BloodPressureRecorder::BPTestResult(int diastolic, int systolic, bool schemeTest, bool manualInput)
{
    const float sys = float(systolic);
    const float dia = float(diastolic);
    const int64_t state = state_.currentState();
    // While a recording is kept no phase or stage is there to hold the reading: shown, it would
    // look kept.
    if (state == MainScreenState::kSaving) {
        Tolvane::alertWith(kNotKeptWhileSavingText.arg(systolic).arg(diastolic));
        display_.enableBPTo(true);
        return;
    }
    StressTest* test = currentTest_ ? currentTest_() : nullptr;
    if (test)
        storeOnLevel(*test, state, sys, dia, manualInput);
    const bool exercise = state == MainScreenState::kExercise;
    if (exercise && EventDecider::isAvailableBPEvent(sys, dia, thresholds_()))
        display_.addAutoBPEvent(sys, dia);
    display_.showBP(diastolic, systolic);
    if (exercise)
        display_.addBPOnProgressBar(sys, dia, manualInput, schemeTest);
    display_.enableBPTo(true);
}

// The records go to the store with its next save.
void BloodPressureRecorder::storeOnLevel(StressTest& test, int64_t state, float systolic, float diastolic,
                                         bool manualInput)
{
    StaticLevel* level = nullptr;
    if (state == MainScreenState::kResting)
        level = test.staticECG();
    else if (state == MainScreenState::kDeepBreathing)
        level = test.deepbreathing();
    else if (state == MainScreenState::kWarmUp)
        level = test.warmup();
    if (!level)
        return;
    BPResult* result = level->bpResult();
    if (!result) {
        result = Patient::createBPResult();
        level->bpResult = result;
    }
    result->systolic = systolic;
    result->diastolic = diastolic;
    result->manualInput = manualInput;
}

} // namespace corvana
