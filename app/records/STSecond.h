#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace corvana {

// One recorded second of ST measurement, leads in lead order: each lead's template (median
// beat, µV), ST level (µV) and slope (mV/s), and the Z and J points (template sample indexes)
// and the J+ms offset (ms) that all leads share.
struct STSecond
{
    static constexpr std::size_t kLeads = 12;

    std::array<std::vector<int16_t>, kLeads> templates;
    std::array<int16_t, kLeads> STuv{};
    std::array<float, kLeads> STslope{};
    int16_t posZ = 0;
    int16_t posJ = 0;
    int16_t posJms = 0;
};

} // namespace corvana
