#include "libs/orvale/PaceSpikeFilter.h"

#include <algorithm>
#include <cmath>

namespace corvana {

namespace {

constexpr double kMaxWidthSeconds = 0.030;
constexpr float kMinJumpUv = 150.0f;   // larger than any one-sample step of an ECG at 250 Hz and more
constexpr float kFlatShare = 0.1f;     // the samples before the pulse move less than this of its jump
constexpr float kSettledShare = 0.25f; // back within this of the jump from the level before, and calm
constexpr int kMinLeads = 2;           // a pulse shows on several leads; a lone step is an artefact

} // namespace

PaceSpikeFilter::PaceSpikeFilter(int rate)
    : m_maxWidth(std::max(1, static_cast<int>(std::lround(kMaxWidthSeconds * rate))))
    , m_delay(m_maxWidth + 2)
    , m_recent(static_cast<std::size_t>(m_maxWidth + 8))
{
}

bool PaceSpikeFilter::push(const LeadColumn& in, LeadColumn& out)
{
    m_recent.push(in);
    const int64_t newest = m_recent.end() - 1;
    if (m_pulse >= 0 && newest == m_pulse + m_maxWidth) {
        bridge(m_pulse, m_jump);
        m_pulse = -1;
    }
    if (m_pulse < 0) {
        const float jump = pulseAt(newest);
        if (jump > 0.0f) {
            m_pulse = newest;
            m_jump = jump;
        }
    }
    if (newest < m_delay)
        return false;
    out = m_recent.at(newest - m_delay);
    return true;
}

float PaceSpikeFilter::pulseAt(int64_t n) const
{
    if (n - 3 < m_recent.oldest())
        return 0.0f;
    const LeadColumn& now = m_recent.at(n);
    const LeadColumn& before = m_recent.at(n - 1);
    float jump = 0.0f, drift = 0.0f;
    int leads = 0;
    for (std::size_t lead = 0; lead < now.size(); ++lead) {
        const float step = std::abs(now[lead] - before[lead]);
        jump = std::max(jump, step);
        leads += step >= 0.5f * kMinJumpUv ? 1 : 0;
        drift = std::max({drift, std::abs(before[lead] - m_recent.at(n - 2)[lead]),
                          std::abs(m_recent.at(n - 2)[lead] - m_recent.at(n - 3)[lead])});
    }
    return jump >= kMinJumpUv && leads >= kMinLeads && drift <= kFlatShare * jump ? jump : 0.0f;
}

bool PaceSpikeFilter::settledAt(int64_t n, int64_t pulse, float jump) const
{
    const LeadColumn& level = m_recent.at(pulse - 1);
    const LeadColumn& here = m_recent.at(n);
    const LeadColumn& next = m_recent.at(n + 1);
    for (std::size_t lead = 0; lead < here.size(); ++lead)
        if (std::abs(here[lead] - level[lead]) > kSettledShare * jump
            || std::abs(next[lead] - here[lead]) > kFlatShare * jump)
            return false;
    return true;
}

void PaceSpikeFilter::bridge(int64_t pulse, float jump)
{
    int64_t end = pulse + 1;
    while (end < pulse + m_maxWidth - 1 && !settledAt(end, pulse, jump))
        ++end;
    const LeadColumn from = m_recent.at(pulse - 1);
    const LeadColumn to = m_recent.at(end);
    for (int64_t n = pulse; n < end; ++n) {
        const float t = static_cast<float>(n - pulse + 1) / static_cast<float>(end - pulse + 1);
        LeadColumn line;
        for (std::size_t lead = 0; lead < line.size(); ++lead)
            line[lead] = from[lead] + t * (to[lead] - from[lead]);
        m_recent.set(n, line);
    }
}

} // namespace corvana
