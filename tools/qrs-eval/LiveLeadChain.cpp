#include "tools/qrs-eval/LiveLeadChain.h"

#include <algorithm>
#include <limits>

namespace corvana {

LiveLeadChain::LiveLeadChain(int rate)
    : m_blankLeft(rate / 3 + 1) // the acquisition zeroes the first third of a second after a filter build
    , m_lowpass(kLowpassHz, rate, 1)
{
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
    m_lowpass.Filter(&v);
    return v;
}

} // namespace corvana
