#include "libs/orvale/LeadSupport.h"

#include <algorithm>
#include <cmath>

namespace corvana {

namespace {

constexpr std::size_t kMinBeats = 4;
constexpr double kMaxSnr = 1000.0; // a noiseless lead (a synthetic one) still leaves room for the others

} // namespace

LeadSupport::LeadSupport(int leads, std::size_t history, int window)
    : m_leads(static_cast<std::size_t>(leads))
    , m_window(window)
    , m_mask(static_cast<int64_t>(history) - 1)
    , m_history(history * m_leads, 0.0f)
    , m_qrs(m_leads)
    , m_gap(m_leads)
{
}

void LeadSupport::push(const std::vector<double>& squaredSlopes)
{
    float* slot = m_history.data() + static_cast<std::size_t>(m_end & m_mask) * m_leads;
    for (std::size_t lead = 0; lead < m_leads; ++lead)
        slot[lead] = static_cast<float>(squaredSlopes[lead]);
    ++m_end;
}

std::vector<double> LeadSupport::energies(int64_t from, int64_t to) const
{
    std::vector<double> sums(m_leads, 0.0);
    const int64_t oldest = std::max<int64_t>(0, m_end - m_mask);
    for (int64_t n = std::max(from, oldest); n <= to && n < m_end; ++n) {
        const float* slot = m_history.data() + static_cast<std::size_t>(n & m_mask) * m_leads;
        for (std::size_t lead = 0; lead < m_leads; ++lead)
            sums[lead] += slot[lead];
    }
    return sums;
}

double LeadSupport::of(int64_t at) const
{
    if (m_qrs.front().count() < kMinBeats)
        return 1.0;
    const std::vector<double> window = energies(at - m_window + 1, at);
    double weights = 0.0, shown = 0.0;
    for (std::size_t lead = 0; lead < m_leads; ++lead) {
        const double qrs = m_qrs[lead].median();
        if (qrs <= 0.0)
            continue; // no signal on this lead
        const double snr = std::min(kMaxSnr, qrs / std::max(m_gap[lead].median(), qrs / kMaxSnr));
        weights += snr;
        // Amplitudes rather than energies: a small beat is not thereby an artefact.
        shown += snr * std::min(1.0, std::sqrt(window[lead] / qrs));
    }
    return weights > 0.0 ? shown / weights : 1.0;
}

void LeadSupport::learn(int64_t at, int64_t previous)
{
    const std::vector<double> window = energies(at - m_window + 1, at);
    for (std::size_t lead = 0; lead < m_leads; ++lead)
        m_qrs[lead].push(window[lead]);
    // Between the two QRS windows, as the energy of one window's length.
    const int64_t from = std::max<int64_t>(previous + 1, m_end - m_mask);
    const int64_t to = at - m_window;
    if (previous < 0 || to - from < m_window)
        return;
    const std::vector<double> gap = energies(from, to);
    for (std::size_t lead = 0; lead < m_leads; ++lead)
        m_gap[lead].push(gap[lead] * m_window / static_cast<double>(to - from + 1));
}

} // namespace corvana
