#include "libs/orvale/LeadSupport.h"

#include <algorithm>
#include <cmath>

namespace corvana {

namespace {

constexpr std::size_t kMinBeats = 4;
constexpr double kMaxSnr = 1000.0; // a noiseless lead (a synthetic one) still leaves room for the others
constexpr int kRecentWindows = 12; // how far back the current noise is looked for: about a second
// A lead is noisy when its median window, which the QRS complexes (at most a third of the
// windows even at 180/min) do not reach, holds this share of its QRS energy or more.
constexpr double kNoisyShare = 0.1;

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

std::vector<double> LeadSupport::recentGap(int64_t at, int64_t previous) const
{
    const int64_t from = std::max({previous + 1, m_end - m_mask, at - (kRecentWindows + 1) * m_window});
    const int64_t to = at - m_window;
    if (to - from < m_window / 2)
        return {};
    std::vector<double> gap = energies(from, to);
    for (double& g : gap)
        g *= m_window / static_cast<double>(to - from + 1);
    return gap;
}

double LeadSupport::of(int64_t at, int64_t previous) const
{
    if (m_qrs.front().count() < kMinBeats)
        return 1.0;
    const std::vector<double> window = energies(at - m_window + 1, at);
    const std::vector<double> recent = recentGap(at, previous);
    double weights = 0.0, shown = 0.0;
    for (std::size_t lead = 0; lead < m_leads; ++lead) {
        const double qrs = m_qrs[lead].median();
        if (qrs <= 0.0)
            continue; // no signal on this lead
        const double noise = std::max(m_gap[lead].median(), recent.empty() ? 0.0 : recent[lead]);
        const double snr = std::min(kMaxSnr, qrs / std::max(noise, qrs / kMaxSnr));
        weights += snr;
        // Amplitudes rather than energies: a small beat is not thereby an artefact.
        shown += snr * std::min(1.0, std::sqrt(window[lead] / qrs));
    }
    return weights > 0.0 ? shown / weights : 1.0;
}

bool LeadSupport::allNoisy(int64_t from, int64_t to) const
{
    if (m_qrs.front().count() < kMinBeats)
        return false;
    std::vector<std::vector<double>> windows(m_leads);
    for (int64_t end = to; end - m_window + 1 >= from; end -= m_window) {
        const std::vector<double> window = energies(end - m_window + 1, end);
        for (std::size_t lead = 0; lead < m_leads; ++lead)
            windows[lead].push_back(window[lead]);
    }
    bool anyLead = false;
    for (std::size_t lead = 0; lead < m_leads; ++lead) {
        const double qrs = m_qrs[lead].median();
        if (qrs <= 0.0 || windows[lead].empty())
            continue;
        auto& w = windows[lead];
        std::nth_element(w.begin(), w.begin() + static_cast<long>(w.size() / 2), w.end());
        if (w[w.size() / 2] < kNoisyShare * qrs)
            return false;
        anyLead = true;
    }
    return anyLead;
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
