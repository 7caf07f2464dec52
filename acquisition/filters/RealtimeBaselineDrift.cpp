#include "acquisition/filters/RealtimeBaselineDrift.h"

#include <algorithm>

namespace corvana {

namespace {
constexpr int kReachPerMille = 136;
constexpr int kRingSeconds = 12;
constexpr int kAverageTenths = 15;
constexpr int kFlatWindowPerRate = 50; // 20 ms windows
constexpr int kMinRateForWindows = 100;
}

RealtimeBaselineDrift::RealtimeBaselineDrift(int rate, bool carriesMarkers)
{
    Init(rate, carriesMarkers);
}

void RealtimeBaselineDrift::Init(int rate, bool carriesMarkers)
{
    rate_ = rate;
    carriesMarkers_ = carriesMarkers;
    reach_ = rate * kReachPerMille / 1000;
    length_ = kRingSeconds * rate;
    averageLength_ = rate * kAverageTenths / 10;
    samples_.assign(std::max(length_, 0), 0);
    markers_.assign(carriesMarkers ? std::max(length_, 0) : 0, 0);
    average_.assign(std::max(averageLength_, 0), 0);
    InitDrift();
}

void RealtimeBaselineDrift::InitDrift()
{
    knots_ = since_ = averageIndex_ = 0;
    mean_ = 0.0;
    w_ = r_ = 0;
    k0_ = k1_ = k2_ = 0;
    p1_ = 0;
    p2_ = -1;
    a0_ = a1_ = a2_ = qa1_ = qa2_ = 0.0;
    y_ = dy_ = d2_ = d3_ = 0.0;
}

void RealtimeBaselineDrift::Delete()
{
    samples_.clear();
    markers_.clear();
    average_.clear();
    length_ = averageLength_ = 0;
    knots_ = 0;
}

int RealtimeBaselineDrift::drift(int x, int& marker, bool subtract)
{
    if (length_ < 1 || averageLength_ < 1)
        return 0;
    int result = 0;
    int outgoing = 0;
    if (knots_ == 3) {
        result = samples_[r_] - (subtract ? static_cast<int>(y_) : 0);
        if (carriesMarkers_)
            outgoing = markers_[r_];
        // Step the cubic one sample forward (exact forward differences).
        y_ += dy_ + d2_ / 2.0 + d3_ / 6.0;
        dy_ += d2_ + d3_ / 2.0;
        d2_ += d3_;
        if (r_ == k1_)
            shiftKnots();
        r_ = wrap(r_ + 1);
    }

    samples_[w_] = x;
    if (carriesMarkers_)
        markers_[w_] = marker;

    if (marker != 0 || since_ > averageLength_) {
        since_ = 0;
        int back;
        double value;
        if (marker != 0) {
            back = flatStretchOffset();
            value = samples_[wrap(w_ - back)];
        } else {
            back = averageLength_ / 2;
            value = static_cast<int>(mean_);
        }
        placeKnot(back, value);
    }

    w_ = wrap(w_ + 1);
    if (carriesMarkers_)
        marker = outgoing;
    ++since_;

    mean_ += (x - average_[averageIndex_]) / static_cast<double>(averageLength_);
    average_[averageIndex_] = x;
    averageIndex_ = (averageIndex_ + 1) % averageLength_;
    return result;
}

void RealtimeBaselineDrift::placeKnot(int back, double value)
{
    const int position = wrap(w_ - back);
    switch (knots_) {
    case 0:
        r_ = 0;
        k0_ = 0;
        k1_ = w_ < 2 * back ? w_ : w_ - back;
        a0_ = a1_ = y_ = value;
        knots_ = 1;
        break;
    case 1: {
        k2_ = position;
        a2_ = value;
        int span = k1_ - k0_;
        if (span <= 0)
            span += length_;
        dy_ = span > 0 ? (a1_ - a0_) / span : 0.0;
        calculatedrift();
        knots_ = 2;
        break;
    }
    case 2:
        p1_ = position;
        qa1_ = value;
        knots_ = 3;
        break;
    default:
        if (p1_ < 0) {
            p1_ = position;
            qa1_ = value;
        } else {
            p2_ = position;
            qa2_ = value;
        }
        break;
    }
}

// The replay reached the next knot: the curve now runs toward the one after.
void RealtimeBaselineDrift::shiftKnots()
{
    k0_ = k1_;
    a0_ = a1_;
    k1_ = k2_;
    a1_ = a2_;
    y_ = a0_;
    if (p1_ >= 0) {
        k2_ = p1_;
        a2_ = qa1_;
    } else {
        // No knot queued yet: aim halfway to the newest sample, toward the moving average.
        k2_ = wrap(k1_ + wrap(w_ - k1_) / 2);
        a2_ = (a1_ + static_cast<int>(mean_)) / 2.0;
    }
    if (p2_ >= 0) {
        p1_ = p2_;
        qa1_ = qa2_;
        p2_ = -1;
    } else {
        p1_ = -1;
    }
    calculatedrift();
}

// Cubic leaving k0 at a0 with slope dy and reaching k1 at a1 with the slope of the chord
// from k0 to k2.
void RealtimeBaselineDrift::calculatedrift()
{
    double d1 = k1_ - k0_;
    if (d1 <= 0)
        d1 += length_;
    double span2 = k2_ - k0_;
    if (span2 <= 0)
        span2 += length_;
    const double s = (a2_ - a0_) / span2;
    const double rise = a1_ - a0_;
    d2_ = 6.0 * rise / (d1 * d1) - 2.0 * (2.0 * dy_ + s) / d1;
    d3_ = -12.0 * rise / (d1 * d1 * d1) + 6.0 * (dy_ + s) / (d1 * d1);
}

// Samples back from the newest to the lowest sample of the flattest 20 ms window that
// starts between reach and reach/2 samples back.
int RealtimeBaselineDrift::flatStretchOffset() const
{
    const int following = rate_ >= kMinRateForWindows ? std::max(rate_ / kFlatWindowPerRate, 2) - 1 : 0;
    int bestRange = 0;
    int bestCandidate = reach_;
    const int windows = reach_ < 4 ? 1 : std::max(reach_ / 2, 1);
    for (int j = 0; j < windows; ++j) {
        const int start = reach_ - j;
        int lo = samples_[wrap(w_ - start)], hi = lo, candidate = start;
        for (int i = 1; i <= following; ++i) {
            const int v = samples_[wrap(w_ - start + i)];
            if (v < lo) {
                lo = v;
                candidate = start - i;
            }
            hi = std::max(hi, v);
        }
        if (j == 0 || hi - lo < bestRange) {
            bestRange = hi - lo;
            bestCandidate = candidate;
        }
    }
    return bestCandidate;
}

} // namespace corvana
