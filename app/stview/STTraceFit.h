#pragma once

#include <optional>

namespace corvana {

// One vertical scale for a group of ST templates that must stay whole inside a band of their
// cells: the usual 10 mm/mV when the traces fit, otherwise half of it (and half again), and a
// zero line that centres the traces in the band. The marks reach `usualMarkHalfMm` above and below
// the zero line at the usual scale, and as much less as the scale is, and must fit too.
class STTraceFit
{
public:
    // Microvolts the traces reach above and below their zero line.
    struct Range
    {
        float lowest = 0;
        float highest = 0;
    };

    static constexpr float kUsualRateY = 10;
    static constexpr int kHalvings = 3;

    // The marks' half length at `rateY`.
    static float markHalfMm(float usualHalfMm, float rateY) { return usualHalfMm * rateY / kUsualRateY; }

    // Takes in a trace's range.
    void add(const Range& range);
    // mm/mV, and the zero line's y, for a band from `top` of `height` points.
    float rateY(float pixPermm, float height, float usualMarkHalfMm) const;
    float middle(float rateY, float pixPermm, float top, float height, float usualMarkHalfMm) const;

private:
    // Points above and below the zero line at `rateY`.
    float above(float rateY, float pixPermm, float usualMarkHalfMm) const;
    float below(float rateY, float pixPermm, float usualMarkHalfMm) const;

    std::optional<Range> range_;
};

} // namespace corvana
