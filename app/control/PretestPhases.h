#pragma once

#include "app/control/PhaseLimits.h"

#include <QString>

namespace corvana {

class MainScreenState;
class PretestPhasePanels;
class StressECGSwapCollection;
class StressTest;

// The resting ECG of a new test: collected in memory from Start, stored into the resting level
// with its posture when the clinician (or the maximum viewing time) ends it. Main thread; the
// intake threads read only the state and the limits.
class PretestPhases
{
public:
    PretestPhases(MainScreenState& state, StressECGSwapCollection& collector, PretestPhasePanels& panels);

    // Start: the collector wants the resting level's seconds and the intake gets its limits.
    void restingStart(StressTest* test);
    // Keeps the newest planned seconds (or all that came) in the resting level and saves the test.
    void staticCompletedWithPosture(StressTest* test, const QString& posture);

    PhaseLimits& limits() { return limits_; }

private:
    MainScreenState& state_;
    StressECGSwapCollection& collector_;
    PretestPhasePanels& panels_;
    PhaseLimits limits_;
};

} // namespace corvana
