#include "acquisition/filters/CMultiChannelNotch.h"

namespace corvana {

CMultiChannelNotch::CMultiChannelNotch(double quality, double centre, int rate, int channels)
    : quality_(quality), centre_(centre), rate_(rate)
{
    filters_.assign(channels, CNotchFilter(centre, rate, quality));
}

void CMultiChannelNotch::Init(double quality, double centre, int rate)
{
    quality_ = quality;
    centre_ = centre;
    rate_ = rate;
    for (auto& f : filters_)
        f.Init(centre, rate, quality);
}

} // namespace corvana
