#pragma once

#include <cstdint>
#include <vector>

namespace corvana {

// One single-channel filter per channel of a frame; channel i is filtered by filter i.
// Results are stored back as 16-bit values and wrap, as the frame format requires.
template <typename F>
class ChannelSet
{
public:
    int channels() const { return static_cast<int>(filters_.size()); }
    F& channel(int i) { return filters_[i]; }
    const F& channel(int i) const { return filters_[i]; }

    void Filter(int16_t* frame)
    {
        for (auto& f : filters_) {
            *frame = static_cast<int16_t>(f.Filter(static_cast<int>(*frame)));
            ++frame;
        }
    }

    void Filter(int32_t* frame)
    {
        for (auto& f : filters_) {
            *frame = f.Filter(static_cast<int>(*frame));
            ++frame;
        }
    }

protected:
    std::vector<F> filters_;
};

} // namespace corvana
