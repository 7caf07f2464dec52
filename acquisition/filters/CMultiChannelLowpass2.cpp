#include "acquisition/filters/CMultiChannelLowpass2.h"

CMultiChannelLowpass2::CMultiChannelLowpass2(double corner, int rate, int channels)
    : corner_(corner), rate_(rate)
{
    filters_.assign(channels, CLowpassFilter2(corner, rate));
}

void CMultiChannelLowpass2::Init(double corner, int rate)
{
    corner_ = corner;
    rate_ = rate;
    for (auto& f : filters_)
        f.Init(corner, rate);
}
