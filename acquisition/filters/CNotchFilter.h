#pragma once

#include "acquisition/filters/Biquad.h"

namespace corvana {

// Second-order band-stop on one channel; quality = centre / bandwidth.
class CNotchFilter : public corvana::Biquad
{
public:
    CNotchFilter(double centre, int rate, double quality);

    // Re-designs and clears the state.
    void Init(double centre, int rate, double quality);

    double centre() const { return centre_; }
    int rate() const { return rate_; }
    double quality() const { return quality_; }

private:
    double centre_ = 0.0;
    int rate_ = 0;
    double quality_ = 0.0;
};

} // namespace corvana
