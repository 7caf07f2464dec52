#include "acquisition/filters/CMultiChannelHighpass.h"

CMultiChannelHighpass::CMultiChannelHighpass(double corner, int rate, int channels)
    : corner_(corner), rate_(rate)
{
    filters_.assign(channels, CHighpassFilter(corner, rate));
}

void CMultiChannelHighpass::Init(double corner, int rate)
{
    corner_ = corner;
    rate_ = rate;
    for (auto& f : filters_)
        f.Init(corner, rate);
}
