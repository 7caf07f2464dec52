#include "acquisition/filters/CNotchFilter.h"

#include <cmath>
#include <numbers>

namespace corvana {

CNotchFilter::CNotchFilter(double centre, int rate, double quality)
{
    Init(centre, rate, quality);
}

void CNotchFilter::Init(double centre, int rate, double quality)
{
    centre_ = centre;
    rate_ = rate;
    quality_ = quality;
    const double a = 1.0 / std::tan(std::numbers::pi * centre / rate);
    const double n = quality * (1.0 + a * a);
    const double c = -2.0 * quality * (a * a - 1.0);
    const double e = a + n;
    setCoefficients(n / e, c / e, n / e, c / e, (n - a) / e);
    clearState();
}

} // namespace corvana
