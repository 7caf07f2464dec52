#pragma once

#include <cstdint>

namespace corvana {

// Doubles the sample rate of one channel by cubic Hermite interpolation, holding the
// last value instead of interpolating across a steep single step (a spike or a
// converter jump would otherwise ring through the interpolated samples).
class CDoubleSampleRate
{
public:
    CDoubleSampleRate();
    virtual ~CDoubleSampleRate() = default;

    // Clears the history; the step thresholds become 15 and 240 divided by unitsPerCount
    // (15 and 240 micro-volts in converter counts when given micro-volts per count).
    void Init(double unitsPerCount);

    void CalculateReturnValues(int16_t input);
    // Computes the pair for this input; the pair lags the input by one input interval.
    const int16_t* GetDoubleSampleRateData(int16_t input);
    const int16_t* outputs() const { return out_; }
    static constexpr int GetNumbers() { return kFactor; }

private:
    static constexpr int kFactor = 2;
    static constexpr double kSmallStep = 15.0;
    static constexpr double kLargeStep = 240.0;

    bool isSingleStep(int a) const;

    int h3_ = 0, h2_ = 0, h1_ = 0;
    double slope_ = 0.0; // carried to the next call, per output step
    double small_ = kSmallStep;
    double large_ = kLargeStep;
    int16_t out_[kFactor] = {0, 0};
};

} // namespace corvana
