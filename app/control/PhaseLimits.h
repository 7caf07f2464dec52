#pragma once

#include <atomic>

namespace corvana {

class StaticLevel;

// The running pre-test phase's limits as the ECG intake threads read them. Copied from the
// level when the phase starts, so the intake never touches a test record that End may delete.
// One automatic press-set per phase: a later batch past the maximum must not end the phase again.
class PhaseLimits
{
public:
    // Copies the level's minimum and maximum viewing seconds and re-arms the automatic press.
    void startPhase(const StaticLevel& level);
    // No phase: nothing is enough, nothing is pressed.
    void clear();

    bool reachedMinimum(float seconds) const;
    // True once per phase, for the first batch that reaches the maximum viewing time.
    bool claimAutomaticPress(float seconds);

    float minimumDuration() const { return minimum_; }
    float maximumViewing() const { return maximum_; }

private:
    std::atomic<bool> active_{false};
    std::atomic<float> minimum_{0.0f};
    std::atomic<float> maximum_{0.0f};
    std::atomic<bool> pressed_{false};
};

} // namespace corvana
