#include "acquisition/filters/CMultiChannelDoubleSampleRate.h"

namespace corvana {

CMultiChannelDoubleSampleRate::CMultiChannelDoubleSampleRate(int16_t channels)
    : doublers_(channels), first_(channels, 0), second_(channels, 0)
{}

void CMultiChannelDoubleSampleRate::Init(double unitsPerCount)
{
    for (auto& d : doublers_)
        d.Init(unitsPerCount);
    std::fill(first_.begin(), first_.end(), 0);
    std::fill(second_.begin(), second_.end(), 0);
}

void CMultiChannelDoubleSampleRate::GetDoubleSampleRateData(const int16_t* frame)
{
    for (std::size_t ch = 0; ch < doublers_.size(); ++ch) {
        const int16_t* pair = doublers_[ch].GetDoubleSampleRateData(frame[ch]);
        first_[ch] = pair[0];
        second_[ch] = pair[1];
    }
}

} // namespace corvana
