#include "acquisition/filters/CMultiChannelSmoothEx.h"

namespace corvana {

namespace {
constexpr double kStrongCornerHz = 10.0;
constexpr double kLightCornerHz = 25.0;
}

CMultiChannelSmoothEx::CMultiChannelSmoothEx(int rate, int channels, bool strong)
    : passes_(strong ? 3 : 1,
              CMultiChannelSmooth(rate, channels, strong ? kStrongCornerHz : kLightCornerHz))
{}

void CMultiChannelSmoothEx::Init()
{
    for (auto& p : passes_)
        p.Init();
}

void CMultiChannelSmoothEx::Smooth(int16_t* frame)
{
    for (auto& p : passes_)
        p.Smooth(frame);
}

} // namespace corvana
