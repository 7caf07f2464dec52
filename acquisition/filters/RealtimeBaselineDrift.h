#pragma once

#include <vector>

namespace corvana {

// Baseline wander removal for one channel by a cubic curve through isoelectric knots: at
// each beat marker a knot goes on the lowest sample of the flattest 20 ms before the beat
// (the PR segment); without beats for 1.5 s a knot goes on the moving average instead.
// Samples are replayed with a fixed delay so the curve can look ahead to the next knot.
class RealtimeBaselineDrift
{
public:
    RealtimeBaselineDrift(int rate, bool carriesMarkers);

    // Reallocates the rings (all zero) and resets everything else.
    void Init(int rate, bool carriesMarkers);
    // Resets counters, positions and curve; the rings keep their contents.
    void InitDrift();
    void Delete();
    bool ReplayAvailable() const { return knots_ == 3; }

    // Takes a raw sample and its beat marker (non-zero on a detected beat); returns the
    // replayed sample (0 until replay runs), with the baseline subtracted when asked. When
    // this object carries markers, marker is replaced by the replayed sample's marker.
    int drift(int x, int& marker, bool subtract);

private:
    int wrap(int i) const { return ((i % length_) + length_) % length_; }
    int flatStretchOffset() const;
    void placeKnot(int position, double value);
    void shiftKnots();
    void calculatedrift();

    int rate_ = 0;
    int reach_ = 0;  // how far back the flat stretch is sought, 136 ms
    int length_ = 0; // replay rings, 12 s
    int averageLength_ = 0; // moving average, 1.5 s
    bool carriesMarkers_ = false;
    std::vector<int> samples_;
    std::vector<int> markers_;
    std::vector<int> average_;

    int knots_ = 0;
    int since_ = 0;
    int averageIndex_ = 0;
    double mean_ = 0.0;
    int w_ = 0, r_ = 0;
    int k0_ = 0, k1_ = 0, k2_ = 0;
    int p1_ = 0, p2_ = -1;
    double a0_ = 0.0, a1_ = 0.0, a2_ = 0.0, qa1_ = 0.0, qa2_ = 0.0;
    double y_ = 0.0, dy_ = 0.0, d2_ = 0.0, d3_ = 0.0;
};

} // namespace corvana
