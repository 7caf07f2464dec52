#pragma once

#include "acquisition/filters/CNotchFilter.h"
#include "acquisition/filters/ChannelSet.h"

namespace corvana {

// Band-stop on every channel of a frame.
class CMultiChannelNotch : public corvana::ChannelSet<CNotchFilter>
{
public:
    CMultiChannelNotch(double quality, double centre, int rate, int channels);

    // Re-designs every channel and clears its state.
    void Init(double quality, double centre, int rate);

    double quality() const { return quality_; }
    double centre() const { return centre_; }
    int rate() const { return rate_; }

private:
    double quality_;
    double centre_;
    int rate_;
};

} // namespace corvana
