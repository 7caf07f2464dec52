#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace corvana {

// Lead indices of an ECG batch, in the order every part of the system uses.
enum EcgLead : int {
    kLeadI, kLeadII, kLeadIII, kLeadAVR, kLeadAVL, kLeadAVF,
    kLeadV1, kLeadV2, kLeadV3, kLeadV4, kLeadV5, kLeadV6
};

// Twelve equally long lead arrays of micro-volt values, indexed by EcgLead.
// The same type as the decoder's batch, so batches pass between them unchanged.
using EcgBatch = std::array<std::vector<int16_t>, 12>;

} // namespace corvana
