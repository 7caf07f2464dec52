#include "acquisition/decoder/LiveFilterChain.h"

#include "acquisition/filters/CMultiChannelHighpass.h"
#include "acquisition/filters/CMultiChannelLowpass2.h"
#include "acquisition/filters/CMultiChannelSmoothEx.h"
#include "acquisition/filters/CVarnMultiNotchFilter.h"

namespace corvana {
namespace {

constexpr bool kThreeSmoothingPasses = true;

} // namespace

LiveFilterChain::LiveFilterChain() = default;
LiveFilterChain::~LiveFilterChain() = default;

void LiveFilterChain::clear()
{
    m_pHpass.reset();
    multiFilter.reset();
    m_pLpass.reset();
    m_pEMG.reset();
}

void LiveFilterChain::build(const FilterSettings& settings, int rate, int channels)
{
    clear();
    if (rate < 1 || channels < 1)
        return;
    if (settings.lpassFreq > 0 && settings.lpassFreq < rate / 2)
        m_pLpass = std::make_unique<CMultiChannelLowpass2>(settings.lpassFreq, rate, channels);
    if (settings.hpassFreq > 0)
        m_pHpass = std::make_unique<CMultiChannelHighpass>(settings.hpassFreq, rate, channels);
    if (settings.smoothType != 0)
        m_pEMG = std::make_unique<CMultiChannelSmoothEx>(rate, channels, kThreeSmoothingPasses);
    if (settings.notchFreq > 0)
        multiFilter = std::make_unique<CVarnMultiNotchFilter>(static_cast<int>(settings.notchFreq), rate, channels);
}

void LiveFilterChain::filter(int16_t* frame)
{
    if (m_pHpass)
        m_pHpass->Filter(frame);
    if (multiFilter)
        multiFilter->Filter(frame);
    if (m_pLpass)
        m_pLpass->Filter(frame);
    if (m_pEMG)
        m_pEMG->Smooth(frame);
}

} // namespace corvana
