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

float STTraceFit::above(float rateY, float pixPermm, float markHalfMm) const
{
    const float traces = range_ ? range_->highest * pixPermm * rateY / 1000.0f : 0.0f;
    return std::max(traces, markHalfMm * pixPermm);
}

float STTraceFit::below(float rateY, float pixPermm, float markHalfMm) const
{
    const float traces = range_ ? -range_->lowest * pixPermm * rateY / 1000.0f : 0.0f;
    return std::max(traces, markHalfMm * pixPermm);
}

float STTraceFit::rateY(float pixPermm, float height, float markHalfMm) const
{
    float rate = kUsualRateY;
    for (int k = 0; k < kHalvings; ++k) {
        if (above(rate, pixPermm, markHalfMm) + below(rate, pixPermm, markHalfMm) <= height)
            break;
        rate /= 2;
    }
    return rate;
}

float STTraceFit::middle(float rateY, float pixPermm, float top, float height, float markHalfMm) const
{
    const float up = above(rateY, pixPermm, markHalfMm);
    const float spare = height - up - below(rateY, pixPermm, markHalfMm);
    return top + std::max(0.0f, spare / 2) + up;
}

} // namespace corvana
