#include "acquisition/filters/CMultiChannelSmooth.h"

namespace corvana {

CMultiChannelSmooth::CMultiChannelSmooth(int rate, int channels, double corner)
    : channels_(channels, CSmoothFilter(rate, corner))
{}

void CMultiChannelSmooth::Init()
{
    for (auto& c : channels_)
        c.Init();
}

void CMultiChannelSmooth::Smooth(int16_t* frame)
{
    for (auto& c : channels_) {
        *frame = static_cast<int16_t>(c.Smooth(*frame));
        ++frame;
    }
}

} // namespace corvana
