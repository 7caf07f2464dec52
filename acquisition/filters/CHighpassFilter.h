#pragma once

#include "acquisition/filters/Biquad.h"

namespace corvana {

// Second-order high-pass on one channel (the first section of a fourth-order Butterworth).
class CHighpassFilter : public corvana::Biquad
{
public:
    // A corner below kMinCornerHz is raised to it.
    CHighpassFilter(double corner, int rate);

    // Re-designs at exactly the given corner and clears the state.
    void Init(double corner, int rate);

    static constexpr double kMinCornerHz = 0.01;
};

} // namespace corvana
