#include "acquisition/filters/CHighpassFilter.h"

#include <algorithm>
#include <numbers>

namespace corvana {

namespace {
constexpr double kSectionDamping = 0.5883003; // 2 cos(pi/8) / pi
}

CHighpassFilter::CHighpassFilter(double corner, int rate)
{
    flushTinyOutputs();
    Init(std::max(corner, kMinCornerHz), rate);
}

void CHighpassFilter::Init(double corner, int rate)
{
    // A corner of 0 or below has no design (division by zero gives NaN outputs).
    if (corner <= 0.0)
        corner = kMinCornerHz;
    const double r = rate / corner;
    const double b = r / std::numbers::pi;
    const double b2 = b * b;
    const double k = kSectionDamping * r;
    const double d = 1.0 + k + b2;
    setCoefficients(b2 / d, -2.0 * b2 / d, b2 / d, (2.0 - 2.0 * b2) / d, (1.0 - k + b2) / d);
    clearState();
}

} // namespace corvana
