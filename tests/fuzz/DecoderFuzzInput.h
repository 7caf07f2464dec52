#pragma once

// The form of an amplifier decoder input: two setup bytes, then the notifications as chunks
// (FuzzInput.h). The stream starts as an amplifier's does, with its header records.

#include <array>
#include <cstdint>

namespace corvana::fuzz {

// Filter choices the program offers, picked by two bits each of the first setup byte.
constexpr std::array<float, 4> kHighPassHz{0.0f, 0.05f, 0.5f, 0.67f};
constexpr std::array<float, 4> kLowPassHz{0.0f, 40.0f, 100.0f, 150.0f};
constexpr std::array<float, 4> kNotchHz{0.0f, 50.0f, 60.0f, 50.0f};

struct DecoderSetup
{
    int highPass = 0; // index into kHighPassHz
    int lowPass = 0;
    int notch = 0;
    int smoothType = 0; // 0..3; 3 is an unknown level
    bool filtersOff = false;
    bool baseline = false;
    int rebuildBeforeChunk = 0; // the filters are rebuilt before this chunk (1..63); 0 never

    static DecoderSetup from(uint8_t filters, uint8_t switches)
    {
        return {filters & 3, (filters >> 2) & 3, (filters >> 4) & 3, filters >> 6,
                (switches & 1) != 0, (switches & 2) != 0, switches >> 2};
    }
    uint8_t filtersByte() const { return uint8_t(highPass | lowPass << 2 | notch << 4 | smoothType << 6); }
    uint8_t switchesByte() const { return uint8_t(int(filtersOff) | int(baseline) << 1 | rebuildBeforeChunk << 2); }
};

} // namespace corvana::fuzz
