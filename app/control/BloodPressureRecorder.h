#pragma once

#include "app/control/BloodPressureResults.h"
#include "app/settings/EventThresholds.h"

#include <QString>

#include <functional>

namespace corvana {

class BloodPressureDisplay;
class MainScreenState;
class StressTest;

// Stores each blood pressure once, where the test state says: on the resting, deep-breathing or
// warm-up level during those phases (a second result overwrites the level's one), as a result on
// the progress bar during exercise (with its event when the thresholds rate it so), and shows it
// in the left panel; while a recording is kept it is neither, and the user is told.
// Thread: main.
class BloodPressureRecorder : public BloodPressureResults
{
public:
    static inline const QString kNotKeptWhileSavingText =
        QStringLiteral("The blood pressure %1/%2 mmHg came while the test was being saved and is not kept. "
                       "Measure or type it again once the saving note is gone.");

    BloodPressureRecorder(const MainScreenState& state, std::function<StressTest*()> currentTest,
                          std::function<EventThresholds()> thresholds, BloodPressureDisplay& display);

    void BPTestResult(int diastolic, int systolic, bool schemeTest, bool manualInput) override;

private:
    void storeOnLevel(StressTest& test, int64_t state, float systolic, float diastolic, bool manualInput);

    const MainScreenState& state_;
    std::function<StressTest*()> currentTest_;
    std::function<EventThresholds()> thresholds_;
    BloodPressureDisplay& display_;
};

} // namespace corvana
