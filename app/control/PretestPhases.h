#pragma once

#include "app/control/PhaseLimits.h"

#include <QString>

#include <cstdint>

namespace corvana {

class MainScreenState;
class NSStressTestDataManager;
class PretestPhasePanels;
class StressECGSwapCollection;
class StaticLevel;
class StressTest;

// The pre-test phases of a new test. The resting ECG is collected in memory from Start and
// stored into the resting level with its posture; deep breathing and warm-up record into the
// working files and keep their newest seconds as the phase's files. Main thread; the intake
// threads read only the state and the limits.
class PretestPhases
{
public:
    PretestPhases(MainScreenState& state, StressECGSwapCollection& collector, NSStressTestDataManager& recording,
                  PretestPhasePanels& panels);

    // Start: the recording files are the test's, the emptied collector wants the resting level's
    // seconds and the intake gets its limits.
    void restingStart(StressTest* test);
    // Keeps the newest planned seconds (or all that came) in the resting level and saves the test.
    void staticCompletedWithPosture(StressTest* test, const QString& posture);

    void deepbreathingStart(StressTest* test);
    void deepbreathingCompleted(StressTest* test);
    void warmupStart(StressTest* test);
    void warmupCompleted(StressTest* test);

    PhaseLimits& limits() { return limits_; }

    static inline const QString kDeepBreathingUnreadable = QStringLiteral("load exist ECG in deep breathing is failed.");
    static inline const QString kWarmUpUnreadable = QStringLiteral("load exist ECG in warmup is failed.");

private:
    void startRecording(StressTest* test, StaticLevel* level, int64_t state);
    // Keeps the newest recorded seconds as the phase's files (off the main thread, in kSaving),
    // analyses them and saves the test.
    void keepRecording(StressTest* test, StaticLevel* level, int type, const QString& unreadable);

    MainScreenState& state_;
    StressECGSwapCollection& collector_;
    NSStressTestDataManager& recording_;
    PretestPhasePanels& panels_;
    PhaseLimits limits_;
};

} // namespace corvana
