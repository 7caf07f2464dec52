#include "acquisition/filters/MultiChannelBaseline.h"

#include <algorithm>

namespace corvana {

MultiChannelBaseline::MultiChannelBaseline(int rate, int channels)
{
    Init(rate, channels);
}

void MultiChannelBaseline::Init(int rate, int channels)
{
    channels_.clear();
    for (int i = 0; i < channels; ++i)
        channels_.emplace_back(rate, i == channels - 1);
}

int MultiChannelBaseline::Drift(int16_t* frame, int marker, bool subtract)
{
    for (auto& c : channels_) {
        *frame = static_cast<int16_t>(c.drift(*frame, marker, subtract));
        ++frame;
    }
    return marker;
}

bool MultiChannelBaseline::ReplayAvailable() const
{
    return std::any_of(channels_.begin(), channels_.end(),
                       [](const auto& c) { return c.ReplayAvailable(); });
}

} // namespace corvana
