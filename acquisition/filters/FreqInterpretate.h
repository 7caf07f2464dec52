#pragma once

#include <cstdint>
#include <vector>

namespace corvana {

// Linear up-sampler: each input gives the outputs whose instants fall between the previous
// input and this one, starting with the previous input itself (one input of lag).
class FreqInterpretate
{
public:
    FreqInterpretate();
    FreqInterpretate(int inRate, int outRate);
    virtual ~FreqInterpretate() = default;

    // Without a true up-sampling ratio the output rate becomes the input rate.
    void Init(int inRate, int outRate);
    // Returns the number of outputs made for this input; GetData holds them.
    int CalculateReturnValues(int16_t x);
    const int16_t* GetData() const { return buffer_.data(); }

    int inRate() const { return inRate_; }
    int outRate() const { return outRate_; }
    int maxOutputs() const { return maximum_; }

private:
    // Positions at or above this count as the next input's instant (absorbs rounding).
    static constexpr double kLastPosition = 0.999999;

    int inRate_ = 0;
    int outRate_ = 0;
    double step_ = 1.0;
    int maximum_ = 1;
    double last_ = 0.0;
    double position_ = 0.0;
    int count_ = 0;
    std::vector<int16_t> buffer_;
};

} // namespace corvana
