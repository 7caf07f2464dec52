#include "libs/orvale/RecentValues.h"

#include <algorithm>
#include <numeric>

namespace corvana {

void RecentValues::push(double value)
{
    m_values[m_next] = value;
    m_next = (m_next + 1) % kCapacity;
    m_count = std::min(m_count + 1, kCapacity);
}

void RecentValues::fill(double value)
{
    m_values.fill(value);
    m_next = 0;
    m_count = kCapacity;
}

std::vector<double> RecentValues::sorted() const
{
    // Held values sit in the first m_count slots until the ring wraps, then fill it.
    std::vector<double> values(m_values.begin(), m_values.begin() + static_cast<long>(m_count));
    std::sort(values.begin(), values.end());
    return values;
}

double RecentValues::median() const
{
    if (m_count == 0)
        return 0.0;
    const auto values = sorted();
    const std::size_t half = m_count / 2;
    return m_count % 2 ? values[half] : 0.5 * (values[half - 1] + values[half]);
}

double RecentValues::trimmedMean() const
{
    if (m_count == 0)
        return 0.0;
    const auto values = sorted();
    const std::size_t trim = m_count / 4;
    return std::accumulate(values.begin() + static_cast<long>(trim), values.begin() + static_cast<long>(m_count - trim), 0.0)
        / static_cast<double>(m_count - 2 * trim);
}

double RecentValues::mean() const
{
    if (m_count == 0)
        return 0.0;
    return std::accumulate(m_values.begin(), m_values.begin() + static_cast<long>(m_count), 0.0)
        / static_cast<double>(m_count);
}

double RecentValues::newest() const
{
    return m_count == 0 ? 0.0 : m_values[(m_next + kCapacity - 1) % kCapacity];
}

} // namespace corvana
