#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace corvana {

// The newest samples of one signal, addressed by their sample number since the start.
// The capacity is rounded up to a power of two so that addressing is a mask.
template <typename T>
class SampleRing {
public:
    explicit SampleRing(std::size_t capacity)
    {
        std::size_t size = 1;
        while (size < capacity)
            size <<= 1;
        m_values.assign(size, T{});
        m_mask = size - 1;
    }

    void push(T value)
    {
        m_values[static_cast<std::size_t>(m_end) & m_mask] = value;
        ++m_end;
    }

    // Sample number n, which must lie within the newest capacity() samples.
    const T& at(int64_t n) const { return m_values[static_cast<std::size_t>(n) & m_mask]; }
    void set(int64_t n, const T& value) { m_values[static_cast<std::size_t>(n) & m_mask] = value; }

    // Number of the next sample to be pushed.
    int64_t end() const { return m_end; }
    int64_t oldest() const { return m_end > static_cast<int64_t>(m_values.size()) ? m_end - static_cast<int64_t>(m_values.size()) : 0; }
    std::size_t capacity() const { return m_values.size(); }

private:
    std::vector<T> m_values;
    std::size_t m_mask = 0;
    int64_t m_end = 0;
};

} // namespace corvana
