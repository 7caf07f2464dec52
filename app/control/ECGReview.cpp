/*
 * Loads a picked span from the recording or from a pre-test level and hands it to the review
 * panels. Both kinds of span need a current test and files not held by saving; otherwise the call
 * changes nothing. viewing_ and the panels' move target are set together: null after an exercise
 * span, the level after a pre-test one.
 */
#include "app/control/ECGReview.h"

#include "app/control/ControlLog.h"
#include "app/control/MainScreenState.h"
#include "app/control/ReviewPanels.h"
#include "app/records/BPResult.h"
#include "app/records/NSStressTestDataManager.h"
#include "app/records/STSecond.h"
#include "app/records/StaticLevel.h"
#include "app/records/StressTest.h"

namespace corvana {

ECGReview::ECGReview(MainScreenState& state, NSStressTestDataManager& recording,
                     std::function<StressTest*()> currentTest, ReviewPanels& panels)
    : state_(state)
    , recording_(recording)
    , currentTest_(std::move(currentTest))
    , panels_(panels)
{
}

// While the recording is being kept its files are the saving's: a read would wait for the disk.
bool ECGReview::filesFree() const
{
    return state_.currentState() != MainScreenState::kSaving;
}

void ECGReview::review_ecg_from(float from, float to)
{
    StressTest* test = currentTest_();
    if (!test || !filesFree())
        return;
    const bool stored = state_.currentState() == MainScreenState::kReview;
    const int type = stored ? NSStressTestDataManager::kRunning : NSStressTestDataManager::kWorking;
    const std::optional<EcgBatch> ecg = recording_.loadECGsWithType(type, from, to);
    // The ECG is loaded before any panel is touched, so a failed load leaves the previous review
    // whole.
    if (!ecg)
        return;
    panels_.reviewHeartRate(recording_.loadHRFor(to, type), test->targetHR(), test->predMaxHR());
    panels_.reviewSpO2(recording_.loadSpO2For(to, type));
    // During a live test the pressure labels are left as they are; only a stored record replaces
    // them with the reading found for the span's end.
    if (stored) {
        // No pressure taken yet reads "--", as the labels show it live.
        const BPResult* pressure = test->BPbefore(to);
        panels_.reviewBloodPressure(
            pressure ? QString::asprintf("%.0f", double(pressure->systolic())) : QStringLiteral("--"),
            pressure ? QString::asprintf("%.0f", double(pressure->diastolic())) : QStringLiteral("--"));
    }
    if (STSecond st; recording_.loadSTAt(to, type, st))
        panels_.showReviewTemplates(st);
    // The strip takes its rate from the resting level, and gets 0 when the test has none.
    const StaticLevel* resting = test->staticECG();
    panels_.showReviewStrip(resting ? resting->rate() : 0.0f, *ecg, to);
    viewing_ = nullptr;
    panels_.setReviewMoveTarget(nullptr);
    panels_.showReviewDeviceInfo(test->ecg_device_info());
}

void ECGReview::review_staticECG(StaticLevel* level, float from, float to)
{
    StressTest* test = currentTest_();
    if (!level || !test || !filesFree())
        return;
    // Warm-up and deep breathing have record types of their own. Any other level loads its ECG
    // itself, and its ST values are looked up under kWorking.
    int type = NSStressTestDataManager::kWorking;
    std::optional<EcgBatch> ecg;
    if (level == test->warmup()) {
        type = NSStressTestDataManager::kWarmUp;
        ecg = recording_.loadECGsWithType(type, from, to);
    } else if (level == test->deepbreathing()) {
        type = NSStressTestDataManager::kDeepBreathing;
        ecg = recording_.loadECGsWithType(type, from, to);
    } else {
        ecg = level->loadECGsFrom(from, to);
    }
    // Unlike an exercise span, a failed load goes on: the strip is shown empty, and the level
    // still becomes the move target and the one viewingStaticLevel() returns.
    if (!ecg)
        qCWarning(lcControl) << "load ECG failed.";
    panels_.showReviewStrip(level->rate(), ecg.value_or(EcgBatch{}), to);
    panels_.setReviewMoveTarget(level);
    viewing_ = level;
    if (STSecond st; recording_.loadSTAt(to, type, st))
        panels_.showReviewTemplates(st);
    else
        qCWarning(lcControl) << "Load static ST failed.";
}

// Only the strip goes away. viewing_ stays, so the level is still the one to print after closing.
void ECGReview::close_reviewECG()
{
    panels_.hideReviewStrip();
}

} // namespace corvana
