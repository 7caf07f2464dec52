#pragma once

#include "acquisition/filters/CMultiChannelSmooth.h"

#include <cstdint>
#include <vector>

namespace corvana {

// Cascaded muscle-noise smoothers over a frame: three passes at 10 Hz when strong is set,
// one pass at 25 Hz otherwise.
class CMultiChannelSmoothEx
{
public:
    CMultiChannelSmoothEx(int rate, int channels, bool strong);

    void Init();
    void Smooth(int16_t* frame);
    int passes() const { return static_cast<int>(passes_.size()); }

private:
    std::vector<CMultiChannelSmooth> passes_;
};

} // namespace corvana
