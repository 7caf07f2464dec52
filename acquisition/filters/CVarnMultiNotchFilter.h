#pragma once

#include "acquisition/filters/CVarnNotchFilter.h"
#include "acquisition/filters/ChannelSet.h"

namespace corvana {

// Mains comb on every channel of a frame (the live chain's mains filter).
class CVarnMultiNotchFilter : public corvana::ChannelSet<CVarnNotchFilter>
{
public:
    CVarnMultiNotchFilter(int mains, int rate, int channels);

    // Re-designs every channel and clears its state.
    void Init(int mains, int rate);
};

} // namespace corvana
