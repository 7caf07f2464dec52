#include "app/control/StressECGSwapCollection.h"

#include <algorithm>

namespace corvana {

StressECGSwapCollection& StressECGSwapCollection::shareECGSwap()
{
    static StressECGSwapCollection collector;
    return collector;
}

unsigned StressECGSwapCollection::wholeSeconds(std::size_t samples, int32_t rate)
{
    // A filler batch can empty the collector before a real batch told the rate.
    return rate > 0 ? static_cast<unsigned>(samples / static_cast<unsigned>(rate)) : 0;
}

bool StressECGSwapCollection::availableWithECGs(const EcgBatch& batch, int32_t rate)
{
    std::size_t held = 0;
    {
        std::scoped_lock lock(m_mutex);
        m_rate = rate;
        for (std::size_t lead = 0; lead < m_leads.size(); ++lead)
            m_leads[lead].insert(m_leads[lead].end(), batch[lead].begin(), batch[lead].end());
        held = m_leads[0].size();
    }
    return static_cast<float>(wholeSeconds(held, rate)) > m_availableSeconds;
}

float StressECGSwapCollection::existECGsDuration() const
{
    std::scoped_lock lock(m_mutex);
    return static_cast<float>(wholeSeconds(m_leads[0].size(), m_rate));
}

EcgBatch StressECGSwapCollection::ecgsArray() const
{
    std::scoped_lock lock(m_mutex);
    std::size_t common = m_leads[0].size();
    for (const auto& samples : m_leads)
        common = std::min(common, samples.size());
    EcgBatch held;
    for (std::size_t lead = 0; lead < m_leads.size(); ++lead)
        held[lead].assign(m_leads[lead].begin(), m_leads[lead].begin() + std::ptrdiff_t(common));
    return held;
}

void StressECGSwapCollection::clean()
{
    std::scoped_lock lock(m_mutex);
    for (auto& samples : m_leads)
        samples.clear();
}

} // namespace corvana
