#include "acquisition/filters/CLowpassFilter2.h"

#include <cmath>
#include <numbers>

namespace corvana {

CLowpassFilter2::CLowpassFilter2(double corner, int rate)
{
    Init(corner, rate);
}

void CLowpassFilter2::Init(double corner, int rate)
{
    corner_ = corner;
    rate_ = rate;
    Init();
}

void CLowpassFilter2::Init(double corner)
{
    Init(corner, rate_);
}

void CLowpassFilter2::Init()
{
    // Bilinear transform with pre-warped corner.
    const double k = std::tan(std::numbers::pi * corner_ / rate_);
    const double c = 1.0 / (k * k);
    const double s = std::numbers::sqrt2 / k;
    const double d = c + s + 1.0;
    setCoefficients(1.0 / d, 2.0 / d, 1.0 / d, -2.0 * (c - 1.0) / d, (c - s + 1.0) / d);
    clearState();
}

} // namespace corvana
