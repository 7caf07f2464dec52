#pragma once

#include <cmath>
#include <cstddef>
#include <numbers>
#include <vector>

namespace corvana::test {

// Amplitude of the frequency component `hz` in x[from, from + count), by correlation with a
// sine and a cosine; exact for a pure tone when count spans whole periods.
inline double toneAmplitude(const std::vector<double>& x, double hz, int rate, std::size_t from,
                            std::size_t count)
{
    double s = 0.0, c = 0.0;
    for (std::size_t i = from; i < from + count; ++i) {
        const double phase = 2.0 * std::numbers::pi * hz * static_cast<double>(i) / rate;
        s += x[i] * std::sin(phase);
        c += x[i] * std::cos(phase);
    }
    return 2.0 * std::hypot(s, c) / static_cast<double>(count);
}

// Sample i of a sine of amplitude a at `hz`, starting at phase `phase` (radians).
inline double sineAt(std::size_t i, double a, double hz, int rate, double phase = 0.0)
{
    return a * std::sin(2.0 * std::numbers::pi * hz * static_cast<double>(i) / rate + phase);
}

inline double decibels(double ratio)
{
    return 20.0 * std::log10(ratio);
}

} // namespace corvana::test
