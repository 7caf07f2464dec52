#pragma once

#include <cmath>

namespace corvana {

// Direct-form-I second-order section shared by the low-pass, high-pass and notch.
// Plain value object; the owning filter designs the coefficients.
class Biquad
{
public:
    // Sets all four history values to v, so a filter can start settled on a level.
    void InitialValue(double v);

    // Inline: the live chain runs several of these per sample and channel.
    double Filter(double x)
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
    // Integer samples in, result truncated toward zero.
    int Filter(int x) { return static_cast<int>(Filter(static_cast<double>(x))); }

protected:
    void setCoefficients(double b0, double b1, double b2, double a1, double a2);
    void clearState() { InitialValue(0.0); }
    // Outputs below this magnitude become 0, keeping denormals out of the feedback path.
    void flushTinyOutputs() { flushTiny_ = true; }

private:
    static constexpr double kTinyOutput = 1e-100;

    double b0_ = 0.0, b1_ = 0.0, b2_ = 0.0, a1_ = 0.0, a2_ = 0.0;
    double x1_ = 0.0, x2_ = 0.0, y1_ = 0.0, y2_ = 0.0;
    bool flushTiny_ = false;
};

} // namespace corvana
