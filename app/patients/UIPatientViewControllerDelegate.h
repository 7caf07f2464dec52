#pragma once

namespace corvana {

class Patient;
class StressTest;

// How the patient list screen hands its requests to the main screen.
class UIPatientViewControllerDelegate
{
public:
    virtual ~UIPatientViewControllerDelegate() = default;
    // A new test for the patient; the main screen closes the list once the test is prepared.
    virtual void newSchemeActionWithPatient(Patient* patient) = 0;
    // A stored test to open for review; the main screen records it among the recent tests,
    // closes the list and shows the test.
    virtual void showExistDelegateWithStressTest(StressTest* test) = 0;
};

} // namespace corvana
