#pragma once

namespace corvana {

// The demo patient's heart rate: it moves towards a rate set by the effort (in METs) between the
// resting rate and the highest the recording holds, with a time constant of 70 s up and down:
// it still climbs at the end of a 3-minute stage and falls from the moment the load drops.
// Not thread-safe.
class DemoHeart
{
public:
    DemoHeart(double restBpm, double peakBpm);

    void setEffort(double mets) { effort_ = mets; }
    double effort() const { return effort_; }
    // Moves the rate `seconds` on towards the one the effort settles on.
    void advance(double seconds);
    double bpm() const { return bpm_; }
    // The rate `seconds` from now should the effort stay.
    double bpmAfter(double seconds) const;
    double settledBpm(double mets) const;

private:
    double rest_;
    double peak_;
    double effort_;
    double bpm_;
};

} // namespace corvana
