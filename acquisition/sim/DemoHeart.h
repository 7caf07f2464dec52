#pragma once

namespace corvana {

// The demo patient's heart rate: it settles on a rate set by the effort (in METs) between the
// resting rate and the highest the recording holds, rising with a time constant of 40 s when
// the load goes up and falling more slowly, as after exercise. Not thread-safe.
class DemoHeart
{
public:
    DemoHeart(double restBpm, double peakBpm);

    void setEffort(double mets) { effort_ = mets; }
    // Moves the rate `seconds` on towards the one the effort settles on.
    void advance(double seconds);
    double bpm() const { return bpm_; }
    double settledBpm(double mets) const;

private:
    double rest_;
    double peak_;
    double effort_;
    double bpm_;
};

} // namespace corvana
