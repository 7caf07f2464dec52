#pragma once

#include "app/records/STSecond.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace corvana {

// The file form of one second's ST measurement in STContent.dat: twelve signed 32-bit blob
// lengths, then one blob per lead: Z, J, J+ms, ST level, slope x 1000 (16 bits each), then
// the template's samples. All little-endian.
class STBlock
{
public:
    static constexpr std::size_t kLengthsBytes = 4 * STSecond::kLeads;
    static constexpr std::size_t kBlobHeaderBytes = 10;
    // No second's block is larger; a longer one in a file is damage.
    static constexpr int64_t kMaxBytes = 1 << 20;

    // The block of one second. Leads missing from the lists count as empty templates and 0.
    static std::vector<uint8_t> encode(const std::vector<std::vector<int16_t>>& templates,
                                       const std::vector<int16_t>& STuv, const std::vector<float>& STslope,
                                       int16_t posZ, int16_t posJ, int16_t posJms);
    // The second held by `length` bytes of a block; nothing unless every blob length is one a
    // blob can have and together they fill the block exactly.
    static std::optional<STSecond> decode(const uint8_t* bytes, std::size_t length);
};

} // namespace corvana
