#include "acquisition/filters/CLengthTransform.h"

#include <algorithm>
#include <cstdlib>

namespace corvana {

namespace {

constexpr int kLeads = 3;

unsigned change(int now, int& previous)
{
    const unsigned step = static_cast<unsigned>(std::abs(now - previous));
    previous = now;
    return step;
}

} // namespace

CLengthTransform::CLengthTransform(int rate, int windowMs)
{
    Init(rate, windowMs);
}

void CLengthTransform::Init(int rate, int windowMs)
{
    if (rate != m_rate || windowMs != m_windowMs || m_ring.empty()) {
        m_rate = rate;
        m_windowMs = windowMs;
        // At least one slot, so that very low rates give a zero curve instead of a division by zero.
        m_ring.assign(static_cast<size_t>(std::max(1, rate * windowMs / 1000)), 0u);
    }
    Init();
}

void CLengthTransform::Init()
{
    std::fill(m_ring.begin(), m_ring.end(), 0u);
    m_write = 0;
    m_sum = 0;
    std::fill(std::begin(m_previous), std::end(m_previous), 0);
}

int CLengthTransform::Length(int a)
{
    return push(change(a, m_previous[0]));
}

int CLengthTransform::Length(int a, int b, int c)
{
    const unsigned total = change(a, m_previous[0]) + change(b, m_previous[1]) + change(c, m_previous[2]);
    return push(total / kLeads);
}

int CLengthTransform::push(unsigned value)
{
    // The slot about to be overwritten next leaves the sum now, so the sum spans L - 1 values.
    m_ring[m_write] = value;
    m_sum += value;
    m_write = (m_write + 1) % m_ring.size();
    m_sum -= m_ring[m_write];
    return static_cast<int>(m_sum);
}

} // namespace corvana
