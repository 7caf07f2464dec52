#pragma once

#include <optional>

namespace corvana {

// One vertical scale for a group of ST templates that must stay whole inside a band of their
// cells: the usual 10 mm/mV when the traces fit, otherwise half of it (and half again), and a
// zero line that centres the traces in the band. The marks reach `markHalfMm` above and below
// the zero line and must fit too.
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

    // Takes in a trace's range.
    void add(const Range& range);
    // mm/mV, and the zero line's y, for a band from `top` of `height` points.
    float rateY(float pixPermm, float height, float markHalfMm) const;
    float middle(float rateY, float pixPermm, float top, float height, float markHalfMm) const;

private:
    // Points above and below the zero line at `rateY`.
    float above(float rateY, float pixPermm, float markHalfMm) const;
    float below(float rateY, float pixPermm, float markHalfMm) const;

    std::optional<Range> range_;
};

} // namespace corvana
