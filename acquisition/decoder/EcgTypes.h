#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace corvana {

// Channels the amplifier records per sample instant: a, c1..c6, b (potentials against the left leg).
// After the Wilson step the same eight slots hold I, II, V1..V6.
constexpr int kAmplifierChannels = 8;
constexpr int kLeadCount = 12;

// One sample instant of the eight recorded channels.
using EcgFrame = std::array<int16_t, kAmplifierChannels>;

// One decoded package as 12 leads (I, II, III, aVR, aVL, aVF, V1..V6), values in micro-volts.
using EcgBatch = std::array<std::vector<int16_t>, kLeadCount>;

// Electrode-off flags of one lead-status byte (1 = off). Losing cr or cl blanks every lead;
// chest[i] blanks V(i+1).
struct LeadStatus
{
    int16_t cr = 0;
    int16_t cl = 0;
    std::array<int16_t, 6> chest{};

    // Bit 7 cr, bit 6 cl, bits 5..0 c1..c6.
    static LeadStatus fromByte(uint8_t status)
    {
        LeadStatus s;
        s.cr = (status >> 7) & 1;
        s.cl = (status >> 6) & 1;
        for (int i = 0; i < 6; ++i)
            s.chest[i] = (status >> (5 - i)) & 1;
        return s;
    }

    bool limbElectrodeOff() const { return cr == 1 || cl == 1; }
};

} // namespace corvana
