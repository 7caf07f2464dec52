#pragma once

#include <cstdint>
#include <memory>

#include "acquisition/decoder/FilterSettings.h"

namespace corvana {

class CMultiChannelHighpass;
class CMultiChannelLowpass2;
class CMultiChannelSmoothEx;
class CVarnMultiNotchFilter;

// The filters of the live acquisition in the order they run: high-pass, mains comb, low-pass,
// muscle smoother. Built from the user's choices; a choice of 0 Hz leaves its filter out.
// One chain per decoder: it keeps per-channel state and is used from one thread only.
class LiveFilterChain
{
public:
    LiveFilterChain();
    ~LiveFilterChain();

    // Deletes the filters and builds them anew for `rate` frames per second over `channels`.
    void build(const FilterSettings& settings, int rate, int channels);
    void clear();

    // In place, one frame of `channels` values.
    void filter(int16_t* frame);

    bool hasLowpass() const { return m_pLpass != nullptr; }
    bool hasHighpass() const { return m_pHpass != nullptr; }
    bool hasNotch() const { return multiFilter != nullptr; }
    bool hasSmoother() const { return m_pEMG != nullptr; }

    const CVarnMultiNotchFilter* notch() const { return multiFilter.get(); }
    const CMultiChannelSmoothEx* smoother() const { return m_pEMG.get(); }

private:
    std::unique_ptr<CMultiChannelHighpass> m_pHpass;
    std::unique_ptr<CVarnMultiNotchFilter> multiFilter;
    std::unique_ptr<CMultiChannelLowpass2> m_pLpass;
    std::unique_ptr<CMultiChannelSmoothEx> m_pEMG;
};

} // namespace corvana
