#pragma once

#include "acquisition/filters/CHighpassFilter.h"
#include "acquisition/filters/ChannelSet.h"

// High-pass on every channel of a frame.
class CMultiChannelHighpass : public corvana::ChannelSet<CHighpassFilter>
{
public:
    CMultiChannelHighpass(double corner, int rate, int channels);

    // Re-designs every channel at exactly this corner and clears its state.
    void Init(double corner, int rate);

    double corner() const { return corner_; }
    int rate() const { return rate_; }

private:
    double corner_;
    int rate_;
};
