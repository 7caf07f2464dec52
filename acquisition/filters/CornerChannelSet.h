#pragma once

#include "acquisition/filters/ChannelSet.h"

namespace corvana {

// A channel set of one-corner filters (low-pass, high-pass) that remembers its design.
template <typename F>
class CornerChannelSet : public ChannelSet<F>
{
public:
    CornerChannelSet(double corner, int rate, int channels)
        : corner_(corner), rate_(rate)
    {
        this->filters_.assign(channels, F(corner, rate));
    }

    // Re-designs every channel at exactly this corner and clears its state.
    void Init(double corner, int rate)
    {
        corner_ = corner;
        rate_ = rate;
        for (auto& f : this->filters_)
            f.Init(corner, rate);
    }

    double corner() const { return corner_; }
    int rate() const { return rate_; }

private:
    double corner_;
    int rate_;
};

} // namespace corvana
