#pragma once

#include <array>
#include <cstddef>
#include <vector>

namespace corvana {

// The newest few values of a running measure (peak heights, intervals), oldest dropped first.
class RecentValues {
public:
    static constexpr std::size_t kCapacity = 8;

    void push(double value);
    // Every slot set to value, as if it had been pushed kCapacity times.
    void fill(double value);
    void clear() { m_count = 0; }

    std::size_t count() const { return m_count; }
    // Of the values held; 0 when there are none.
    double median() const;
    double mean() const;
    // Mean of the middle half: the highest and lowest quarter left out.
    double trimmedMean() const;
    double newest() const;

private:
    std::vector<double> sorted() const;

    std::array<double, kCapacity> m_values{};
    std::size_t m_next = 0;
    std::size_t m_count = 0;
};

} // namespace corvana
