#pragma once

#include <cstdint>

namespace corvana {

// The filter choices of the live chain; 0 Hz switches a filter off.
struct FilterSettings
{
    int smoothType = 0;           // 0 no muscle smoother; 1 and 2 the same three-pass smoother
    bool baselineEnabled = false; // stored for callers; no filter reads it
    double hpassFreq = 0.0;
    double lpassFreq = 0.0;
    double notchFreq = 0.0; // mains frequency of the comb notch and of the detector's notches

    // 0, 1 and 2 are kept; any other level, negative ones included, becomes 1.
    static int normalisedSmoothType(int64_t smoothType)
    {
        return smoothType >= 0 && smoothType <= 2 ? static_cast<int>(smoothType) : 1;
    }

    static FilterSettings from(int64_t smoothType, bool baselineEnabled, float highPassFreq, float lowPassFreq,
                               float notchFreq)
    {
        return {normalisedSmoothType(smoothType), baselineEnabled, highPassFreq, lowPassFreq, notchFreq};
    }
};

} // namespace corvana
