#pragma once

#include "app/control/MainScreenPanels.h"
#include "libs/stagora/ZKStressProtocolElement.h"

#include <QString>

#include <optional>

namespace corvana {

class Patient;
class StaticLevel;
class StressTest;

// What the main screen asks of the live panels it hosts (progress bar, left panel, ECG and ST
// panels), of the live controller (intake, record step, devices) and of the patient and report
// screens. Every call is optional: until a part is wired it does nothing, and the screen still
// runs. Main thread only.
class LiveScreenPanels
{
public:
    virtual ~LiveScreenPanels() = default;

    // Left panel buttons and fields as the state asks.
    virtual void applyControls(const MainScreenControls& controls) { (void)controls; }
    virtual void showHome() {}
    // The patient the left panel shows; a new test is made for it.
    virtual Patient* currentPatient() { return nullptr; }
    virtual void letPatient(Patient* patient) { (void)patient; }

    // The progress bar lays the protocol out; no stress stages for the automatic ramp.
    virtual void letProtocol(const std::optional<ProtocolElements>& stress, const ProtocolElements& pretest,
                             const ProtocolElements& recovery)
    {
        (void)stress;
        (void)pretest;
        (void)recovery;
    }
    virtual void reloadDeviceType() {}
    virtual void reloadUnitSettings() {}

    // The recording manager, the ST panel and the top panel take the new test.
    virtual void bindTest(StressTest* test) { (void)test; }
    virtual void stopTimersAndDevice() {}
    virtual void abandonTest() {}
    virtual void completeTest() {}
    // Run: the exercise begins.
    virtual void runButtonPressed(StressTest* test) { (void)test; }

    // The pre-test phases.
    virtual void enableBPEntry(bool on) { (void)on; }
    virtual void pauseCollection() {}
    virtual void resumeCollection(bool intoExercise) { (void)intoExercise; }
    virtual void showStaticConfirm(StaticLevel* level) { (void)level; }
    virtual void startRecordTimer() {}
    virtual void stopRecordTimer() {}
    virtual void armLevelTimers(StaticLevel* level) { (void)level; }
    virtual void commandWarmUpLoad(const StaticLevel& level, bool treadmill)
    {
        (void)level;
        (void)treadmill;
    }
    virtual void makeStaticSTAnalisys(StaticLevel* level) { (void)level; }

    // Screens of the patients and the report.
    virtual void showPatients() {}
    virtual void showHistory() {}
    virtual void showPatientDetail() {}
    virtual void showReport(StressTest* test) { (void)test; }
    // Opens a stored test for review by its key.
    virtual void openStressTestWithURI(const QString& uri) { (void)uri; }
    // Replays a stored test as a new one.
    virtual void retest(StressTest* test) { (void)test; }

    // The amplifier: the settings changed the filters or the exercise device.
    virtual void filterChanged() {}
    virtual void deviceChanged() {}
};

} // namespace corvana
