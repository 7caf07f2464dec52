#include "acquisition/filters/FreqInterpretate.h"

namespace corvana {

FreqInterpretate::FreqInterpretate()
{
    Init(0, 0);
}

FreqInterpretate::FreqInterpretate(int inRate, int outRate)
{
    Init(inRate, outRate);
}

void FreqInterpretate::Init(int inRate, int outRate)
{
    inRate_ = inRate;
    if (inRate > 0 && inRate < outRate) {
        outRate_ = outRate;
        step_ = static_cast<double>(inRate) / outRate;
        maximum_ = outRate / inRate + (outRate % inRate != 0 ? 1 : 0);
    } else {
        outRate_ = inRate;
        step_ = 1.0;
        maximum_ = 1;
    }
    last_ = 0.0;
    position_ = 0.0;
    count_ = 0;
    buffer_.assign(maximum_, 0);
}

int FreqInterpretate::CalculateReturnValues(int16_t x)
{
    count_ = 0;
    const double p = position_;
    if (p < kLastPosition) {
        double f = p;
        const double slope = (x - last_) / (1.0 - p); // one division per input, not per output
        // The count bound only guards the buffer against accumulated rounding.
        for (; f < kLastPosition && count_ < maximum_; f += step_) {
            const double y = slope * (f - p) + last_;
            buffer_[count_++] = static_cast<int16_t>(static_cast<int>(y));
        }
        position_ = f - 1.0;
    } else {
        position_ = p - 1.0;
    }
    last_ = x;
    return count_;
}

} // namespace corvana
