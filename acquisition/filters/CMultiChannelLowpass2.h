#pragma once

#include "acquisition/filters/CLowpassFilter2.h"
#include "acquisition/filters/ChannelSet.h"

// Low-pass on every channel of a frame.
class CMultiChannelLowpass2 : public corvana::ChannelSet<CLowpassFilter2>
{
public:
    CMultiChannelLowpass2(double corner, int rate, int channels);

    // Re-designs every channel and clears its state.
    void Init(double corner, int rate);

    double corner() const { return corner_; }
    int rate() const { return rate_; }

private:
    double corner_;
    int rate_;
};
