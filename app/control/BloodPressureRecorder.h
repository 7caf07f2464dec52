#pragma once

#include "app/control/BloodPressureResults.h"
#include "app/settings/EventThresholds.h"

#include <QMetaObject>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace corvana {

class BloodPressureDisplay;
class MainScreenState;
class StressTest;

// Stores each blood pressure once, on the phase it belongs to: on the resting, deep-breathing or
// warm-up level during those phases and once they ended (a second result overwrites the level's
// one), as a result on the progress bar during exercise (with its event when the thresholds rate
// it so), and shows it in the left panel once stored. One that comes while a recording is kept
// waits for the saving and is stored on its phase then; a monitor's answer that comes once the
// test has ended, in its review, is the test's last reading and is stored at its end; one that
// comes when no test records is neither stored nor shown, and the user is told.
// Thread: main.
class BloodPressureRecorder : public BloodPressureResults
{
public:
    static inline const QString kKeptAfterSavingText =
        QStringLiteral("The blood pressure %1/%2 mmHg taken at %3 of %4 came while the test was being saved: it is "
                       "kept with the test, on its progress bar and in its report.");
    static inline const QString kKeptAfterEndText =
        QStringLiteral("The blood pressure %1/%2 mmHg came from the monitor after the test had ended: it is kept "
                       "with the test at %3 of %4, on its progress bar and in its report.");
    static inline const QString kNoTestText =
        QStringLiteral("The blood pressure %1/%2 mmHg came while no test was being recorded and is not kept.");

    BloodPressureRecorder(const MainScreenState& state, std::function<StressTest*()> currentTest,
                          std::function<EventThresholds()> thresholds, BloodPressureDisplay& display);
    ~BloodPressureRecorder() override;

    void BPTestResult(int diastolic, int systolic, bool schemeTest, bool manualInput) override;

private:
    struct Reading
    {
        int systolic = 0;
        int diastolic = 0;
        bool schemeTest = false;
        bool manualInput = false;
    };

    // Stores and shows the reading on `phase`; the second of the exercise it was stored at (0 on
    // a pre-test level), or none when nothing holds it. `afterTheEnd`: at the end of the test
    // just ended, in its review.
    std::optional<float> keep(const Reading& reading, int64_t phase, bool afterTheEnd = false);
    // The readings that came during the saving, once it is done.
    void keepHeld();
    // Whether the reading is a monitor's answer in the review of the test whose exercise ended last.
    bool afterTheEnd(const Reading& reading) const;
    // Where the reading went, for a user whom the screen has taken on.
    void tellKept(const QString& text, const Reading& reading, float second) const;
    static void refuse(const Reading& reading);
    static bool storeOnLevel(StressTest& test, int64_t phase, const Reading& reading);

    const MainScreenState& state_;
    std::function<StressTest*()> currentTest_;
    std::function<EventThresholds()> thresholds_;
    BloodPressureDisplay& display_;
    std::vector<Reading> held_;
    // The test whose exercise was saved last, until the screen leaves its review.
    const StressTest* ended_ = nullptr;
    QMetaObject::Connection saved_;
    QMetaObject::Connection left_;
};

} // namespace corvana
