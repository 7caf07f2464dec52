#include "acquisition/filters/Biquad.h"

#include <cmath>

namespace corvana {

void Biquad::InitialValue(double v)
{
    x1_ = x2_ = y1_ = y2_ = v;
}

double Biquad::Filter(double x)
{
    double y = b0_ * x + b1_ * x1_ + b2_ * x2_ - a1_ * y1_ - a2_ * y2_;
    if (flushTiny_ && std::fabs(y) < kTinyOutput)
        y = 0.0;
    x2_ = x1_;
    x1_ = x;
    y2_ = y1_;
    y1_ = y;
    return y;
}

int Biquad::Filter(int x)
{
    return static_cast<int>(Filter(static_cast<double>(x)));
}

void Biquad::setCoefficients(double b0, double b1, double b2, double a1, double a2)
{
    b0_ = b0;
    b1_ = b1;
    b2_ = b2;
    a1_ = a1;
    a2_ = a2;
}

} // namespace corvana
