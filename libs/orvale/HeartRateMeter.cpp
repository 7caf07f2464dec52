#include "libs/orvale/HeartRateMeter.h"

#include <cmath>

namespace corvana {

namespace {

constexpr std::size_t kMinIntervals = 2;
constexpr int kMaxOthers = 2;
constexpr double kSilenceSeconds = 5.0; // no beat this long: no rate to tell

} // namespace

HeartRateMeter::HeartRateMeter(int rate)
    : m_rate(rate)
{
}

void HeartRateMeter::beat(int64_t at, bool normal)
{
    m_lastBeat = at;
    if (!normal) {
        ++m_others;
        return;
    }
    if (m_lastNormal >= 0 && m_others <= kMaxOthers)
        m_intervals.push(static_cast<double>(at - m_lastNormal) / (m_others + 1));
    m_lastNormal = at;
    m_others = 0;
}

bool HeartRateMeter::premature(int64_t interval, double share) const
{
    return m_intervals.count() >= kMinIntervals && interval < share * m_intervals.median();
}

int16_t HeartRateMeter::rate(int64_t now) const
{
    if (m_intervals.count() < kMinIntervals || now - m_lastBeat > kSilenceSeconds * m_rate)
        return 0;
    return static_cast<int16_t>(std::lround(60.0 * m_rate / m_intervals.trimmedMean()));
}

} // namespace corvana
