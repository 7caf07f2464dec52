#pragma once

#include "acquisition/filters/CDoubleSampleRate.h"

#include <cstdint>
#include <vector>

namespace corvana {

// Doubles the sample rate of whole frames: each input frame gives two output frames.
class CMultiChannelDoubleSampleRate
{
public:
    explicit CMultiChannelDoubleSampleRate(int16_t channels);

    // Resets every channel (see CDoubleSampleRate::Init).
    void Init(double unitsPerCount);
    void GetDoubleSampleRateData(const int16_t* frame);

    struct Frames
    {
        const int16_t* first;  // earlier output frame
        const int16_t* second; // later output frame
    };
    Frames GetData() const { return {first_.data(), second_.data()}; }
    static constexpr int GetNumbers() { return CDoubleSampleRate::GetNumbers(); }
    int16_t channels() const { return static_cast<int16_t>(doublers_.size()); }

private:
    std::vector<CDoubleSampleRate> doublers_;
    std::vector<int16_t> first_;
    std::vector<int16_t> second_;
};

} // namespace corvana
