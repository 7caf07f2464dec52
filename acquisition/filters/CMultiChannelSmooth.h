#pragma once

#include "acquisition/filters/CSmoothFilter.h"

#include <cstdint>
#include <vector>

namespace corvana {

// Muscle-noise smoother on every channel of a frame.
class CMultiChannelSmooth
{
public:
    CMultiChannelSmooth(int rate, int channels, double corner);

    void Init();
    // Channel i by smoother i, in place; results wrap to 16 bits.
    void Smooth(int16_t* frame);

private:
    std::vector<CSmoothFilter> channels_;
};

} // namespace corvana
