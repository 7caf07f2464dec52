#include "acquisition/filters/Biquad.h"

namespace corvana {

void Biquad::InitialValue(double v)
{
    x1_ = x2_ = y1_ = y2_ = v;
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
