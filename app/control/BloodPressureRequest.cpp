/*
 * Turns one press or scheduled request into a reading for the results object, from the demo
 * source, the monitor or the manual entry. The control is disabled at the start and enabled again
 * here when the request fails, cannot be made or is cancelled; after a reading that is left to the
 * receiver of the result. Answers are queued to the application's thread before they touch this
 * object. For a monitor, a timer runs alongside and offers manual entry when no answer has come in
 * time.
 */
#include "app/control/BloodPressureRequest.h"

#include "acquisition/sim/zkBPDemo.h"
#include "app/control/BloodPressurePanels.h"
#include "app/control/BloodPressureResults.h"
#include "app/control/ControlLog.h"
#include "app/control/DeviceSettings.h"
#include "app/control/zkDeviceControllerView.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTimer>

namespace corvana {

BloodPressureRequest::BloodPressureRequest(BloodPressurePanels& panels, BloodPressureResults& results,
                                           const DeviceSettings& settings, zkDeviceControllerView& devices,
                                           zkBPDemo& demo, std::chrono::milliseconds timeout, QObject* parent)
    : QObject(parent)
    , panels_(panels)
    , results_(results)
    , settings_(settings)
    , devices_(devices)
    , demo_(demo)
    , timeout_(timeout)
{
}

BloodPressureRequest::~BloodPressureRequest()
{
    // A late monitor answer must not reach a request that is gone.
    devices_.setBpHandler(nullptr);
}

void BloodPressureRequest::reqeustBPButtonAction(bool fromButton)
{
    panels_.enableBPTo(false);
    if (settings_.openDemo())
        requestDemo(!fromButton);
    else
        requestMonitor(fromButton);
}

void BloodPressureRequest::requestDemo(bool scheduled)
{
    // The answer may come after this object is destroyed. The call is therefore queued on the
    // application object, and the guarded pointer is tested only when it runs.
    QPointer<BloodPressureRequest> self(this);
    demo_.requestBloodPressureWithHandler([self, scheduled](bool success, int diastolic, int systolic) {
        QMetaObject::invokeMethod(
            qApp,
            [self, scheduled, success, diastolic, systolic] {
                if (!self)
                    return;
                if (!success) {
                    qCInfo(lcControl, "BP request failed.");
                    self->failed();
                    return;
                }
                self->results_.BPTestResult(diastolic, systolic, scheduled, false);
            },
            Qt::QueuedConnection);
    });
}

void BloodPressureRequest::requestMonitor(bool fromButton)
{
    const bool scheduled = !fromButton;
    QPointer<BloodPressureRequest> self(this);
    const bool asked = devices_.getBP([self, scheduled](bool measured, float systolic, float diastolic) {
        QMetaObject::invokeMethod(
            qApp,
            [self, scheduled, measured, systolic, diastolic] {
                if (self)
                    self->monitorAnswered(measured, systolic, diastolic, scheduled);
            },
            Qt::QueuedConnection);
    });
    // No request went out, so no answer or timeout will enable the control again. Only a user who
    // pressed the button gets the alert; a scheduled request fails quietly.
    if (!asked) {
        panels_.enableBPTo(true);
        if (fromButton)
            panels_.alert(kNotAvailableText);
        return;
    }
    // A newer request replaces the earlier timer, so one timeout at most is pending.
    stopTimeout();
    timerForBPTimeout_ = new QTimer(this);
    timerForBPTimeout_->setSingleShot(true);
    connect(timerForBPTimeout_, &QTimer::timeout, this, [this, scheduled] { timeoutForBPTest(scheduled); });
    timerForBPTimeout_->start(timeout_);
}

void BloodPressureRequest::monitorAnswered(bool measured, float systolic, float diastolic, bool scheduled)
{
    // Stopped first, for a failed measurement as well, so that manual entry does not open after
    // the monitor has answered.
    stopTimeout();
    if (!measured) {
        failed();
        return;
    }
    // Announced before the reading is passed on, and only for a successful measurement. The casts
    // drop the fraction: 119.8 becomes 119.
    emit receivedBPResult();
    results_.BPTestResult(int(diastolic), int(systolic), scheduled, false);
}

void BloodPressureRequest::failed()
{
    panels_.noteFailedBP(kFailedText);
    panels_.enableBPTo(true);
}

void BloodPressureRequest::timeoutForBPTest(bool scheduled)
{
    // Clears the expired timer, so timeoutArmed turns false. The monitor's request is not
    // withdrawn here: a later answer still goes to monitorAnswered.
    stopTimeout();
    if (panels_.manualEntryShown())
        return;
    // A typed value keeps the scheduled mark of the request it replaces and is flagged as manual
    // input.
    panels_.presentManualEntry(
        [this, scheduled](int systolic, int diastolic) { results_.BPTestResult(diastolic, systolic, scheduled, true); },
        [this] { panels_.enableBPTo(true); });
}

void BloodPressureRequest::typedPressure(float systolic, float diastolic)
{
    // Passed on once: storing it is the controller's, which records it in the phase as any other.
    results_.BPTestResult(int(diastolic), int(systolic), false, true);
}

bool BloodPressureRequest::timeoutArmed() const
{
    return timerForBPTimeout_ != nullptr;
}

void BloodPressureRequest::stopTimeout()
{
    if (!timerForBPTimeout_)
        return;
    timerForBPTimeout_->stop();
    // Deleted later because this also runs from the timer's own timeout signal, where deleting it
    // at once would destroy the sender during its emission.
    timerForBPTimeout_->deleteLater();
    timerForBPTimeout_ = nullptr;
}

} // namespace corvana
