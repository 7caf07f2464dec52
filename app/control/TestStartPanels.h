#pragma once

#include <QString>

namespace corvana {

class Patient;
class StressTest;

// The screen as a test is prepared and started; the main screen implements it.
class TestStartPanels
{
public:
    virtual ~TestStartPanels() = default;
    // The start row with the patient, on top of the live screen.
    virtual void showStartRow(Patient* patient) = 0;
    // The ramp dialog; its answer comes back through StressTestStarter::rampAnswered().
    virtual void askRamp(Patient* patient) = 0;
    // The recording manager, the ST template panel and the top panel take the new test.
    virtual void bindTest(StressTest* test) = 0;
    virtual void alertWithTitle(const QString& title, const QString& message) = 0;
    // The device check may open: the main screen or the patient list is on top.
    virtual bool deviceCheckCanShow() const = 0;
    // The device check sheet for the patient; when it completes the screen prepares the test
    // (LiveTestController::newSchemeWithPatient), when it is cancelled it only closes.
    virtual void showDeviceCheck(Patient* patient) = 0;
};

} // namespace corvana
