#pragma once

#include <cstdint>

namespace corvana {

// What the progress bar asks of the live screen around it: the main screen's test state, its
// stage timers, the exercise device and the hold button. The main screen implements it; an
// unset host leaves the bar drawing only. Main thread.
class ProgressBarHost
{
public:
    static constexpr int64_t kExerciseState = 4;
    static constexpr int64_t kReviewState = 6;
    // The exercise's recording being kept after its end.
    static constexpr int64_t kSavingState = 9;

    virtual ~ProgressBarHost() = default;

    virtual int64_t currentState() const = 0;
    // The current stage's automatic blood-pressure request and print.
    virtual void cancelExistTimers() = 0;
    virtual void createTimersForCurrentLevel() = 0;
    // The exercise device's change to a load, reached over that many seconds.
    virtual void letSpeed(float speedKmh, float gradePercent, float seconds) = 0;
    virtual void letPower(float powerW, float seconds) = 0;
    // The exercise device's load as last reported.
    virtual float currentTreanmillSpeed() const { return 0.0f; }
    virtual float currentTreanmillGrade() const { return 0.0f; }
    virtual float currentErgometerPower() const { return 0.0f; }
    // Releases the hold button when a new stage begins by the clinician's hand.
    virtual void unlockWhenComeInNewLevel() {}
    // The ECG recording setting: the heart-rate line at the newest rate, else at the highest.
    virtual bool lineAtCurrentHR() const { return true; }
};

} // namespace corvana
