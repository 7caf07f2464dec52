#include "acquisition/filters/CMultiChannelPaceMaker.h"

namespace corvana {

CMultiChannelPaceMaker::CMultiChannelPaceMaker(int corner, bool extend, int rate, int channels)
    : channels_(channels, CPaceMaker(corner, extend, rate))
{}

void CMultiChannelPaceMaker::Init()
{
    for (auto& c : channels_)
        c.Init();
}

void CMultiChannelPaceMaker::Init(int corner, bool extend)
{
    for (auto& c : channels_)
        c.Init(corner, extend);
}

void CMultiChannelPaceMaker::Remove(int16_t* frame)
{
    for (auto& c : channels_) {
        *frame = static_cast<int16_t>(c.Remove(*frame));
        ++frame;
    }
}

void CMultiChannelPaceMaker::Recover(int16_t* frame)
{
    for (auto& c : channels_) {
        *frame = static_cast<int16_t>(c.Recover(*frame));
        ++frame;
    }
}

void CMultiChannelPaceMaker::GetSpikes(int16_t* out) const
{
    for (const auto& c : channels_)
        *out++ = static_cast<int16_t>(c.GetSpikes());
}

void CMultiChannelPaceMaker::Type(int16_t* out) const
{
    for (const auto& c : channels_)
        *out++ = static_cast<int16_t>(c.Type());
}

} // namespace corvana
