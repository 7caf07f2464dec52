/*
 * Takes ECG batches and amplifier events on their source's thread and shares them out. Amplifier
 * batches come in by dataReceived(), while a source that calls appendECG() itself passes by the
 * demo check there. appendECG() first routes a batch by the test state, then feeds the real-time
 * view and the rolling buffer in every state. Screen steps go through onMain() with copies of what
 * they show, because the batch and the test may be gone when they run.
 */
#include "app/control/ECGIntake.h"

#include "app/control/ControlLog.h"
#include "app/control/ECGErrorLog.h"
#include "app/control/LiveSTAnalysis.h"
#include "app/control/LiveTestSettings.h"
#include "app/control/MainScreenState.h"
#include "app/control/PhaseLimits.h"
#include "app/control/StressECGSwapCollection.h"
#include "app/control/zkECGBuffer.h"
#include "app/control/zkStressTestSoundObject.h"
#include "app/records/NSStressTestDataManager.h"

#include <QCoreApplication>
#include <QThread>

namespace corvana {

ECGIntake::ECGIntake(const Parts& parts, QObject* parent)
    : QObject(parent)
    , parts_(parts)
{
}

// Posts the step to the thread this object lives in, which must be the main one. Even a call from
// that thread only queues it, so a step must capture its values by copy. Qt drops steps still
// waiting when the intake is destroyed.
template <typename Step>
void ECGIntake::onMain(Step step)
{
    QMetaObject::invokeMethod(this, std::move(step), Qt::QueuedConnection);
}

// All three values change under one lock, so a reader never pairs one test's target with another
// test's maximum.
void ECGIntake::setTestInfo(const QString& deviceInfo, int64_t targetHR, int64_t maxPredHR)
{
    std::scoped_lock lock(infoMutex_);
    info_ = {deviceInfo, targetHR, maxPredHR};
}

ECGIntake::TestInfo ECGIntake::testInfo() const
{
    std::scoped_lock lock(infoMutex_);
    return info_;
}

void ECGIntake::appendECG(const EcgBatch& batch, int32_t rate, bool fake)
{
    const QString deviceInfo = testInfo().deviceInfo;
    onMain([this, deviceInfo] { parts_.panels.showDeviceInfo(deviceInfo); });
    route(batch, rate, fake);
    drawAtRate(rate);
    parts_.panels.addRealtimeECG(batch);
    parts_.buffer.writeECGs(batch);
}

// The sweep spaces its samples by the rate it was given: a source of another rate (the demo's
// 500/s against the default 660/s) would be drawn squeezed against the paper's millimetres.
// An amplifier whose rate is not known yet (0) leaves the sweep as it is.
void ECGIntake::drawAtRate(int32_t rate)
{
    // exchange() stores the new rate and returns the old one in a single step, so only a change is
    // queued. Rates of 660, 660, 0, 660 queue one update: the 0 returns before the exchange and
    // does not make the next 660 look new.
    if (rate <= 0 || realtimeRate_.exchange(rate) == rate)
        return;
    onMain([this, rate] { parts_.panels.setECGRate(float(rate)); });
}

void ECGIntake::route(const EcgBatch& batch, int32_t rate, bool fake)
{
    switch (parts_.state.currentState()) {
    case MainScreenState::kResting:
        // Filler is never collected as resting ECG: it cleans the collector and takes back the
        // posture button's readiness. The duration is read after that, so the progress shown
        // already counts the gap.
        if (fake) {
            parts_.collector.clean();
            onMain([this] { parts_.panels.lessECGsFor(LiveTestPanels::kPostureButton); });
        } else {
            parts_.collector.availableWithECGs(batch, rate);
        }
        restingProgress(parts_.collector.existECGsDuration());
        return;
    case MainScreenState::kWarmUp:
        recordPhase(batch, rate, fake, LiveTestPanels::kWarmUpButton);
        return;
    case MainScreenState::kDeepBreathing:
        recordPhase(batch, rate, fake, LiveTestPanels::kBreathButton);
        return;
    case MainScreenState::kExercise:
        parts_.recording.setRate(float(rate));
        parts_.recording.appendECGs(batch);
        // A filler batch keeps the record's time but is never measured.
        if (!fake)
            parts_.st.appendSTwithECG(batch);
        return;
    // In the remaining states, such as kSaving and kReview, nothing is recorded or measured; the
    // batch still reaches the real-time view and the buffer in appendECG().
    default:
        return;
    }
}

// Warm-up and deep breathing must be free of gaps: a filler batch starts the phase's recording
// again, where the exercise record would keep it. The duration is read last, so it reflects a
// restart.
void ECGIntake::recordPhase(const EcgBatch& batch, int32_t rate, bool fake, LiveTestPanels::StartButton button)
{
    parts_.recording.setRate(float(rate));
    if (fake) {
        parts_.recording.reStart();
        onMain([this, button] { parts_.panels.lessECGsFor(button); });
    } else {
        parts_.recording.appendECGs(batch);
        parts_.st.appendSTwithECG(batch);
    }
    phaseProgress(parts_.recording.duration(), button);
}

void ECGIntake::restingProgress(float seconds)
{
    // Both limits are asked here, on the source's thread, so the queued step carries this batch's
    // answers even if the limits change before it runs.
    const bool enough = parts_.limits.reachedMinimum(seconds);
    const bool press = parts_.limits.claimAutomaticPress(seconds);
    onMain([this, seconds, enough, press] {
        // Unlike phaseProgress(), the resting time is shown for every batch, also past the
        // maximum.
        parts_.panels.viewingDuration(seconds, LiveTestPanels::kPostureButton);
        if (enough)
            parts_.panels.enoughECGsFor(LiveTestPanels::kPostureButton);
        if (press)
            parts_.panels.enoughViewingFor(LiveTestPanels::kPostureButton);
    });
}

void ECGIntake::phaseProgress(float seconds, LiveTestPanels::StartButton button)
{
    const bool enough = parts_.limits.reachedMinimum(seconds);
    // With a maximum of 30 s, a batch ending at 29.5 s is shown unless it claims the press, and
    // one ending at 30 s is not.
    const bool press = parts_.limits.claimAutomaticPress(seconds);
    // Past the maximum the shown time stays where the press left it.
    const bool show = !press && seconds < parts_.limits.maximumViewing();
    onMain([this, seconds, button, enough, press, show] {
        if (enough)
            parts_.panels.enoughECGsFor(button);
        if (press)
            parts_.panels.enoughViewingFor(button);
        if (show)
            parts_.panels.viewingDuration(seconds, button);
    });
}

void ECGIntake::dataReceived(const EcgBatch& batch, int32_t deviceRate)
{
    // The warning does not stop the batch: it is handled below as usual. The check for an instance
    // covers a run without an application object.
    if (QCoreApplication::instance() && QThread::currentThread() == QCoreApplication::instance()->thread())
        emit receivedOnMainThread(kMainThreadWarning);
    // While the demo is open its own source feeds appendECG(), and amplifier samples must not mix
    // with it.
    if (parts_.settings.openDemo())
        return;
    appendECG(batch, deviceRate, false);
}

void ECGIntake::heartBeatRateDetected(int32_t heartRate)
{
    // The amplifier's rate would overwrite the demo's, or the values of the span picked in the
    // review.
    if (parts_.settings.openDemo() || parts_.state.currentState() == MainScreenState::kReview)
        return;
    const TestInfo info = testInfo();
    // Read now rather than in the queued step: the sheet gets this rate if it was shown when the
    // beat was detected.
    const bool deviceCheck = deviceCheckShown_;
    onMain([this, heartRate, info, deviceCheck] {
        parts_.panels.showHeartRate(heartRate, info.targetHR, info.maxPredHR);
        zkStressTestSoundObject::shared().beat();
        if (deviceCheck)
            parts_.panels.deviceCheckHeartRate(heartRate);
    });
}

// Nothing is filtered here: unlike heartBeatRateDetected(), this shows the rate in the demo and in
// the review too, so the caller decides when it fits.
void ECGIntake::showHeartRate(int64_t heartRate, bool beat)
{
    const TestInfo info = testInfo();
    onMain([this, heartRate, info, beat] {
        if (beat)
            zkStressTestSoundObject::shared().beat();
        parts_.panels.showHeartRate(heartRate, info.targetHR, info.maxPredHR);
    });
}

void ECGIntake::showNoisyECG(bool noisy)
{
    onMain([this, noisy] {
        qCInfo(lcControl) << (noisy ? "Every lead too noisy to count beats: the heart rate holds."
                                    : "Beats are counted again.");
        parts_.panels.showNoisyECG(noisy);
    });
}

void ECGIntake::dataErrorDetected(const QString& description)
{
    parts_.errors.write(description);
}

void ECGIntake::leadsConnectivityStatusUpdated(const std::array<bool, 12>& connected)
{
    // This call is made directly on the caller's thread, like addRealtimeECG(), so the panels must
    // accept both from there. Only the device check sheet's update is queued.
    parts_.panels.setLeadStatus(connected);
    if (deviceCheckShown_)
        onMain([this, connected] { parts_.panels.deviceCheckLeads(connected); });
}

} // namespace corvana
