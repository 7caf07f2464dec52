#pragma once

#include <QString>

#include <cstdint>
#include <functional>

class QWidget;

namespace corvana {

class Patient;
class StressTest;

// What the patient screens need of the main screen: its test state and test, and the requests
// they hand on to it. The main screen registers itself once its view is built; until then the
// screens behave as at home with no test. Main thread.
class PatientsMainScreen
{
public:
    // The main screen's test states the patient screens tell apart.
    static constexpr int64_t kHome = 0;
    static constexpr int64_t kPrepared = 5;
    static constexpr int64_t kReview = 6;

    virtual ~PatientsMainScreen();

    virtual int64_t currentState() const = 0;
    // The test being recorded or reviewed; nullptr at home.
    virtual StressTest* currentTest() const = 0;
    // Opens a stored test for review by its key (recording it among the recent tests first);
    // a key of no stored test does nothing.
    virtual void openStressTestWithURI(const QString& uri) = 0;
    // Analyses the test's recordings again into a new test and opens that one.
    virtual void retest(StressTest* test) = 0;
    // Composes the medical history from the stock phrases over `over`; `handler` gets the text
    // at every change and, on cancel, the text the picker started from.
    virtual void pickMedicalHistory(QWidget* over, const QString& text, std::function<void(const QString&)> handler) = 0;

    // The registered main screen, or nullptr.
    static PatientsMainScreen* shared();
    // The main screen registers itself here and clears the slot (nullptr) when it goes away.
    static void setShared(PatientsMainScreen* mainScreen);

    // Home when no main screen is registered.
    static int64_t state();
    // Whether the record is the main screen's test or that test's patient: such records must
    // stay while the main screen shows them.
    static bool isInUse(const StressTest* test);
    static bool isInUse(const Patient* patient);
};

} // namespace corvana
