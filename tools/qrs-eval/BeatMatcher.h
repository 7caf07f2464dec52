#pragma once

#include <vector>

namespace corvana {

// Outcome of a beat-by-beat comparison of detections against reference beats.
struct BeatComparison {
    int beats = 0; // reference beats in the compared span
    int tp = 0;    // reference beats with a matching detection
    int fn = 0;    // reference beats without one
    int fp = 0;    // detections without a reference beat

    double sensitivityPercent() const;          // tp / (tp + fn)
    double positivePredictivityPercent() const; // tp / (tp + fp)
    BeatComparison& operator+=(const BeatComparison& other);
};

// Span of a record excluded from the comparison (ventricular flutter), in seconds.
struct ExcludedSpan {
    double from = 0.0;
    double to = 0.0;
};

// AAMI EC57 beat matching: a detection within 0.15 s of a reference beat matches it, each at most
// once, the closer pair winning. Only events at or after fromSeconds are counted; events inside an
// excluded span are left out on both sides. Times in seconds, each list sorted.
BeatComparison compareBeats(const std::vector<double>& reference, const std::vector<double>& detected,
                            double fromSeconds, const std::vector<ExcludedSpan>& excluded = {});

constexpr double kMatchWindowSeconds = 0.15;

} // namespace corvana
