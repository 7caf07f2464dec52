#pragma once

#include "acquisition/filters/Biquad.h"

namespace corvana {

// Second-order Butterworth low-pass on one channel.
class CLowpassFilter2 : public corvana::Biquad
{
public:
    CLowpassFilter2(double corner, int rate);

    // Each form re-designs and clears the state.
    void Init(double corner, int rate);
    void Init(double corner);
    void Init();

    double corner() const { return corner_; }
    int rate() const { return rate_; }

private:
    double corner_;
    int rate_;
};

} // namespace corvana
