#include "tools/qrs-eval/LiveLeadChain.h"

#include <algorithm>
#include <limits>

#include "acquisition/filters/CMultiChannelSmoothEx.h"
#include "acquisition/filters/CVarnMultiNotchFilter.h"

namespace corvana {

namespace {

// A smoother pass outputs the sample that sits mid-ring in its 30 ms ring, taken from a residual
// that is itself 9 ms behind: 12 samples (24 ms) at 500 Hz, as measured on QRS complexes.
constexpr int kSmootherRingMs = 30;
constexpr int kSmootherResidualDelayMs = 9;

} // namespace

LiveLeadChain::LiveLeadChain(int rate, int mainsHz, bool smoothing)
    : m_rate(rate)
    , m_blankLeft(rate / 3 + 1) // the acquisition zeroes the first third of a second after a filter build
    , m_mainsHz(mainsHz)
{
    FilterSettings settings;
    settings.smoothType = smoothing ? 1 : 0;
    settings.lpassFreq = kLowpassHz;
    settings.notchFreq = std::max(mainsHz, 0);
    m_filters.build(settings, rate, 1);
}

double LiveLeadChain::delaySeconds() const
{
    double seconds = 0.0;
    if (const CVarnMultiNotchFilter* mains = m_filters.notch()) {
        // Each comb runs at ten samples per mains period, whatever the input rate.
        constexpr double kCombSamplesPerPeriod = 10.0;
        const CBlNotchFilter& combs = mains->channel(0).combs();
        if (combs.subFilters() > 0)
            seconds += combs.subFilter(0).delay() / (kCombSamplesPerPeriod * m_mainsHz);
    }
    if (const CMultiChannelSmoothEx* smoother = m_filters.smoother()) {
        const int ring = m_rate * kSmootherRingMs / 1000;
        const int lagPerPass = ring - ring / 2 + m_rate * kSmootherResidualDelayMs / 1000;
        seconds += smoother->passes() * lagPerPass / static_cast<double>(m_rate);
    }
    return seconds;
}

int16_t LiveLeadChain::process(double microvolts)
{
    int16_t v = 0;
    if (m_blankLeft > 0) {
        --m_blankLeft;
    } else {
        constexpr double lo = std::numeric_limits<int16_t>::min();
        constexpr double hi = std::numeric_limits<int16_t>::max();
        v = static_cast<int16_t>(std::clamp(microvolts, lo, hi)); // truncates toward zero
    }
    m_filters.filter(&v);
    return v;
}

} // namespace corvana
