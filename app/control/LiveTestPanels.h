#pragma once

#include "app/control/DeviceControl.h"
#include "app/records/STSecond.h"
#include "ecgtools/util/EcgBatch.h"

#include <QString>

#include <array>
#include <cstdint>

namespace corvana {

class Patient;
class StaticLevel;
class StressTest;

// The live screen as the running test drives it; the main screen implements it. Every call
// comes on the main thread, except addRealtimeECG() and setLeadStatus(), which the real-time
// view takes from the intake's threads without waiting for the main thread.
class LiveTestPanels
{
public:
    // Start-row buttons whose phase progress the intake reports.
    enum StartButton : int { kPostureButton = 1, kBreathButton = 2, kWarmUpButton = 3 };

    // What the panels say in place of a recording they cannot read, and with why where there is room.
    static inline const QString kNotShownText = QStringLiteral("This test's recording is not shown");
    static QString notShownText(const QString& why) { return kNotShownText + QStringLiteral(": ") + why + u'.'; }

    virtual ~LiveTestPanels() = default;

    // ECG intake.
    virtual void addRealtimeECG(const EcgBatch& batch) = 0;
    // The real-time view's sampling rate.
    virtual void setECGRate(float rate) = 0;
    virtual void setLeadStatus(const std::array<bool, 12>& connected) = 0;
    virtual void showDeviceInfo(const QString& text) = 0;
    virtual void showHeartRate(int64_t heartRate, int64_t targetHR, int64_t maxPredHR) = 0;
    // Every lead too noisy to count beats: the heart rate shown is held, not measured.
    virtual void showNoisyECG(bool noisy) = 0;
    // The device check sheet, when it is shown.
    virtual void deviceCheckHeartRate(int64_t heartRate) = 0;
    virtual void deviceCheckLeads(const std::array<bool, 12>& connected) = 0;
    virtual void viewingDuration(float seconds, StartButton button) = 0;
    virtual void lessECGsFor(StartButton button) = 0;
    virtual void enoughECGsFor(StartButton button) = 0;
    virtual void enoughViewingFor(StartButton button) = 0;

    // The one-second record step.
    virtual void showSpO2(int percent) = 0;
    virtual bool progressFrozen() const = 0;
    virtual bool showingRecordingECGView() const = 0;
    virtual void appendProgressPoint(int64_t heartRate, int spo2, const std::array<int16_t, 12>& st,
                                     const DeviceControl::Values& device) = 0;
    virtual void showCurrentTemplates(const STSecond& st) = 0;
    virtual void addAutoSTEvent(const QString& note, float continuedSeconds) = 0;
    virtual void stopSTEvent() = 0;
    virtual void addAutoSpO2Event(float spo2) = 0;
    virtual void redrawLevels() = 0;
    virtual void livePrint() = 0;

    // Sources and the exercise.
    virtual void enableAddEvent(bool on) = 0;
    // Clears the real-time view's drawing cache and lays it out again.
    virtual void resetRealtimeView() = 0;
    // Top panel and progress bar take the test, enter the exercise view, install the review handlers.
    virtual void enterExercise(StressTest* test) = 0;
    // Start row removed, patient list dismissed, the test on every panel in its stored view,
    // its key first in the history and the review at second 0. No live value reaches the panels
    // until home. Where the recording cannot be read, `notShownWhy` says why: the panels show no
    // values and say that it is not shown.
    virtual void showStoredTest(StressTest* test, const QString& notShownWhy) = 0;

    // Pre-test phases.
    virtual void enableBPEntry(bool on) = 0;
    // The resting-ECG confirm screen; its Continue asks the controller for the ST reference.
    virtual void showStaticConfirm(StaticLevel* level) = 0;
    virtual void alert(const QString& text) = 0;

    // From the settings screen.
    virtual void reloadUnitSettings() = 0;
    virtual void runningProtocolChangeTo(const QString& name) = 0;
};

} // namespace corvana
