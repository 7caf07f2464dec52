/*
 * Routes each reading by the screen's state: held while a recording is saved, stored at the end of
 * a test under review, or stored on the current phase. All three routes meet in keep, which picks
 * the progress bar or a pre-test level and returns the second of storage, or none when nothing
 * took the reading. The two signals from the state object drive the rest: one releases the held
 * readings, the other forgets the ended test.
 */
#include "app/control/BloodPressureRecorder.h"

#include "app/control/BloodPressureDisplay.h"
#include "app/control/ControlLog.h"
#include "app/control/MainScreenState.h"
#include "app/records/BPResult.h"
#include "app/records/Patient.h"
#include "app/records/StaticLevel.h"
#include "app/records/StressTest.h"
#include "app/records/StressTestLevel.h"
#include "app/records/TestEndNote.h"
#include "app/settings/EventDecider.h"
#include "ecgtools/util/Tolvane.h"

#include <utility>

namespace corvana {

BloodPressureRecorder::BloodPressureRecorder(const MainScreenState& state, std::function<StressTest*()> currentTest,
                                             std::function<EventThresholds()> thresholds,
                                             BloodPressureDisplay& display)
    : state_(state)
    , currentTest_(std::move(currentTest))
    , thresholds_(std::move(thresholds))
    , display_(display)
    , saved_(QObject::connect(&state, &MainScreenState::recordingSaved, [this] { keepHeld(); }))
    , left_(QObject::connect(&state, &MainScreenState::stateChanged, [this](qint64 entered) {
        // Saving and review are the states in which the ended test still matters; entering any
        // other one forgets it, so a late answer cannot reach it from there.
        if (entered != MainScreenState::kReview && entered != MainScreenState::kSaving)
            ended_ = nullptr;
    }))
{
}

BloodPressureRecorder::~BloodPressureRecorder()
{
    // The lambdas capture this object, which is no QObject and so is not disconnected
    // automatically; without these calls a signal could reach it after its destruction.
    QObject::disconnect(saved_);
    QObject::disconnect(left_);
}

void BloodPressureRecorder::BPTestResult(int diastolic, int systolic, bool schemeTest, bool manualInput)
{
    const Reading reading{systolic, diastolic, schemeTest, manualInput};
    const int64_t state = state_.currentState();
    // The phase has ended, but the reading is still its own: nothing holds it until its recording
    // is kept, and shown before it would look kept.
    if (state == MainScreenState::kSaving) {
        qCInfo(lcControl) << "Blood pressure" << systolic << "/" << diastolic << "held until the test is saved.";
        held_.push_back(reading);
        return;
    }
    // Checked before the ordinary route because the review is no exercise phase: the reading is
    // stored as an exercise one, marked as coming after the end. The return keeps the
    // blood-pressure control from being enabled.
    if (afterTheEnd(reading)) {
        if (const std::optional<float> second = keep(reading, MainScreenState::kExercise, true))
            tellKept(kKeptAfterEndText, reading, *second);
        else
            refuse(reading);
        return;
    }
    // A refused reading returns before the control is enabled.
    if (!keep(reading, state_.readingPhase())) {
        refuse(reading);
        return;
    }
    // Only a phase that records takes the next reading; an ended one leaves the entry as it is.
    if (MainScreenState::recordsPhase(state))
        display_.enableBPTo(true);
}

void BloodPressureRecorder::keepHeld()
{
    const int64_t phase = state_.readingPhase();
    // Only a saved exercise opens the way for late monitor answers; after a pre-test phase ended_
    // becomes null.
    if (phase == MainScreenState::kExercise)
        ended_ = currentTest_ ? currentTest_() : nullptr;
    // The list is emptied before the loop, so a reading that comes while these are stored or told
    // does not change the vector being walked.
    for (const Reading& reading : std::exchange(held_, {})) {
        const std::optional<float> second = keep(reading, phase);
        if (!second) {
            refuse(reading);
            continue;
        }
        // The exercise's saving leaves the live screen for the review: the user is told where
        // the reading went.
        if (phase == MainScreenState::kExercise)
            tellKept(kKeptAfterSavingText, reading, *second);
    }
}

// ended_ is only compared, not dereferenced. It must still be the current test, so that an answer
// is not stored on another test opened for review.
bool BloodPressureRecorder::afterTheEnd(const Reading& reading) const
{
    // Only a monitor answers a request made before the end; the entry is off in the review.
    return !reading.manualInput && ended_ && state_.currentState() == MainScreenState::kReview && currentTest_
           && currentTest_() == ended_;
}

void BloodPressureRecorder::tellKept(const QString& text, const Reading& reading, float second) const
{
    const StressTest* test = currentTest_ ? currentTest_() : nullptr;
    if (!test)
        return;
    const StressTestLevel* stage = test->levelFor(second);
    // The last arg call fills %3 and %4 in one pass, so a percent sign in a stage name is not
    // taken for a place marker. Without a stage at that second the text says "the exercise".
    const QString told = text.arg(reading.systolic)
                             .arg(reading.diastolic)
                             .arg(TestEndNote::clockText(second), stage ? stage->name() : QStringLiteral("the exercise"));
    qCInfo(lcControl).noquote() << told;
    Tolvane::alertWith(told);
}

// The records of a pre-test level go to the store with its next save; the bar saves its own.
std::optional<float> BloodPressureRecorder::keep(const Reading& reading, int64_t phase, bool afterTheEnd)
{
    StressTest* test = currentTest_ ? currentTest_() : nullptr;
    if (!test)
        return std::nullopt;
    const float systolic = float(reading.systolic);
    const float diastolic = float(reading.diastolic);
    std::optional<float> second;
    // An exercise reading goes to the progress bar, with an event first if the thresholds call for
    // one. schemeTest is passed on only here; a pre-test level does not store it.
    if (phase == MainScreenState::kExercise) {
        if (EventDecider::isAvailableBPEvent(systolic, diastolic, thresholds_()))
            display_.addAutoBPEvent(systolic, diastolic);
        second = display_.addBPOnProgressBar(systolic, diastolic, reading.manualInput, reading.schemeTest, afterTheEnd);
    } else if (storeOnLevel(*test, phase, reading)) {
        // A pre-test level has no exercise time; 0 only tells the caller that the reading was
        // stored.
        second = 0.0f;
    }
    // Shown only once stored, so the panel does not display a pressure that nothing holds. showBP
    // takes the diastolic first: 120/80 is passed as 80, 120.
    if (second)
        display_.showBP(reading.diastolic, reading.systolic);
    return second;
}

void BloodPressureRecorder::refuse(const Reading& reading)
{
    const QString text = kNoTestText.arg(reading.systolic).arg(reading.diastolic);
    qCWarning(lcControl).noquote() << text;
    Tolvane::alertWith(text);
}

bool BloodPressureRecorder::storeOnLevel(StressTest& test, int64_t phase, const Reading& reading)
{
    // Stays null for a phase without a level of its own, or when the test lacks that level; the
    // reading is then reported as not stored and the user is told.
    StaticLevel* level = nullptr;
    if (phase == MainScreenState::kResting)
        level = test.staticECG();
    else if (phase == MainScreenState::kDeepBreathing)
        level = test.deepbreathing();
    else if (phase == MainScreenState::kWarmUp)
        level = test.warmup();
    if (!level)
        return false;
    BPResult* result = level->bpResult();
    // A result is created only for the first reading of a level; a second one reuses it and
    // overwrites its values.
    if (!result) {
        result = Patient::createBPResult();
        level->bpResult = result;
    }
    result->systolic = float(reading.systolic);
    result->diastolic = float(reading.diastolic);
    result->manualInput = reading.manualInput;
    return true;
}

} // namespace corvana
