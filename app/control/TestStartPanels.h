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
};

} // namespace corvana
