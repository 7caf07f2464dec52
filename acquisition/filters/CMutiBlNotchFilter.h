#pragma once

#include "acquisition/filters/CBlNotchFilter.h"
#include "acquisition/filters/ChannelSet.h"

namespace corvana {

// Interleaved mains combs on every channel of a frame, without resampling.
class CMutiBlNotchFilter : public corvana::ChannelSet<CBlNotchFilter>
{
public:
    CMutiBlNotchFilter(int mains, int rate, int channels);

    // Re-designs every channel for this mains frequency at its present rate.
    void Init(int mains);
};

} // namespace corvana
