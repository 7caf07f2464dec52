#include "acquisition/filters/CDoubleSampleRate.h"

#include <cstdlib>

namespace corvana {

CDoubleSampleRate::CDoubleSampleRate() = default;

void CDoubleSampleRate::Init(double unitsPerCount)
{
    h3_ = h2_ = h1_ = 0;
    slope_ = 0.0;
    out_[0] = out_[1] = 0;
    small_ = kSmallStep / unitsPerCount;
    large_ = kLargeStep / unitsPerCount;
}

// One of the last three differences jumps above the large threshold while the other
// two stay within the small one.
bool CDoubleSampleRate::isSingleStep(int a) const
{
    const double t = std::abs(h2_ - h3_);
    const double m = std::abs(h1_ - h2_);
    const double u = std::abs(a - h1_);
    return (small_ >= t && small_ >= u && m > large_) || (small_ >= t && small_ >= m && u > large_)
        || (small_ >= m && small_ >= u && t > large_);
}

void CDoubleSampleRate::CalculateReturnValues(int16_t input)
{
    constexpr double n = kFactor;
    const int a = input;
    const double e = slope_;
    const double f = (a - h2_) / (2.0 * n);
    const double g = (e + f) * 6.0 / (n * n) + 12.0 * (h2_ - h1_) / (n * n * n);
    const double h = -6.0 * (h2_ - h1_) / (n * n) - 2.0 * (2.0 * e + f) / n;
    const int oldH2 = h2_;
    int first, second;
    if (isSingleStep(a)) {
        first = h2_;
        second = a;
        h2_ = a;
    } else {
        first = static_cast<int>(h2_ + g / 6.0 + h / 2.0 + e);
        second = h1_;
        h2_ = h1_;
    }
    slope_ = e + h + g / 2.0;
    h3_ = oldH2;
    h1_ = a;
    out_[0] = static_cast<int16_t>(first);
    out_[1] = static_cast<int16_t>(second);
}

const int16_t* CDoubleSampleRate::GetDoubleSampleRateData(int16_t input)
{
    CalculateReturnValues(input);
    return out_;
}

} // namespace corvana
