#pragma once

// Header only, plain C++: the live conversion (Quillon), the stored ECG formats (Tolvane) and
// the demo source (Mimora, through Tolvane) all hold sample values to 16 bits with it, and
// Tolvane does not link Quillon.

#include <cmath>
#include <concepts>
#include <cstdint>
#include <limits>

namespace corvana {

// A sample value held to the 16-bit range: beyond a limit it stays at that limit, where a
// plain cast would keep the low 16 bits and could flip its sign (III = 32767 - (-32767)
// would read -2).
constexpr int16_t saturated(std::signed_integral auto value)
{
    const auto wide = static_cast<int64_t>(value);
    constexpr int64_t lowest = std::numeric_limits<int16_t>::min();
    constexpr int64_t highest = std::numeric_limits<int16_t>::max();
    return static_cast<int16_t>(wide < lowest ? lowest : wide > highest ? highest : wide);
}

// The same for a scaled value, truncated toward zero; not a number reads 0.
inline int16_t saturated(std::floating_point auto value)
{
    if (std::isnan(value))
        return 0;
    constexpr double lowest = std::numeric_limits<int16_t>::min();
    constexpr double highest = std::numeric_limits<int16_t>::max();
    return static_cast<int16_t>(value < lowest ? lowest : value > highest ? highest : value);
}

} // namespace corvana
