/*
 * Finds one gain and one zero line that suit a whole group of traces. Every trace goes through add
 * first; rateY then picks the gain, and middle takes that gain to place the zero line.
 */
#include "app/stview/STTraceFit.h"

#include <algorithm>

namespace corvana {

void STTraceFit::add(const Range& range)
{
    if (!range_) {
        range_ = range;
        return;
    }
    range_->lowest = std::min(range_->lowest, range.lowest);
    range_->highest = std::max(range_->highest, range.highest);
}

float STTraceFit::above(float rateY, float pixPermm, float usualMarkHalfMm) const
{
    const float traces = range_ ? range_->highest * pixPermm * rateY / 1000.0f : 0.0f;
    return std::max(traces, STTraceFit::markHalfMm(usualMarkHalfMm, rateY) * pixPermm);
}

float STTraceFit::below(float rateY, float pixPermm, float usualMarkHalfMm) const
{
    // lowest is negative for a trace that dips below the zero line, so the sign is turned to get a
    // distance.
    const float traces = range_ ? -range_->lowest * pixPermm * rateY / 1000.0f : 0.0f;
    return std::max(traces, STTraceFit::markHalfMm(usualMarkHalfMm, rateY) * pixPermm);
}

float STTraceFit::rateY(float pixPermm, float height, float usualMarkHalfMm) const
{
    float rate = kUsualRateY;
    // Tries 10, 5 and 2.5; if none fits, 1.25 is returned untested.
    for (int k = 0; k < kHalvings; ++k) {
        if (above(rate, pixPermm, usualMarkHalfMm) + below(rate, pixPermm, usualMarkHalfMm) <= height)
            break;
        rate /= 2;
    }
    return rate;
}

float STTraceFit::middle(float rateY, float pixPermm, float top, float height, float usualMarkHalfMm) const
{
    const float up = above(rateY, pixPermm, usualMarkHalfMm);
    const float spare = height - up - below(rateY, pixPermm, usualMarkHalfMm);
    // With height 100, up 40 and 20 below, spare is 40 and the line lies at top + 60. Negative
    // spare counts as 0, which keeps the upper reach at the band's top.
    return top + std::max(0.0f, spare / 2) + up;
}

} // namespace corvana
