#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace corvana {

// Lead indices of an ECG batch, in the order every part of the system uses.
enum EcgLead : int {
    kLeadI, kLeadII, kLeadIII, kLeadAVR, kLeadAVL, kLeadAVF,
    kLeadV1, kLeadV2, kLeadV3, kLeadV4, kLeadV5, kLeadV6,
    kLeadCount
};

// Twelve equally long lead arrays of micro-volt values, indexed by EcgLead.
using EcgBatch = std::array<std::vector<int16_t>, kLeadCount>;

} // namespace corvana
