#pragma once

#include "ecgtools/util/EcgBatch.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <optional>

namespace corvana {

// The 16-byte ECG sample record of recording files and demo recordings:
// I, II, V1..V6 as signed 16-bit little-endian micro-volts. The limb leads III,
// aVR, aVL and aVF are not stored; every reader rebuilds them with the same
// truncating integer rule so that all readers agree to the micro-volt, a value
// beyond 16 bits held at the limit (as the live conversion holds it), never wrapped.
class EcgRecord
{
public:
    static constexpr std::size_t kBytes = 16;
    static constexpr std::size_t kStoredLeads = 8;
    // Batch lead of each stored field, in field order.
    static constexpr std::array<int, kStoredLeads> kStoredLeadOrder = {
        kLeadI, kLeadII, kLeadV1, kLeadV2, kLeadV3, kLeadV4, kLeadV5, kLeadV6};

    // Writes the stored leads of sample `i` to out[0..7] in file byte order (little endian),
    // so that the buffer's bytes are the record as stored.
    static void packSample(const EcgBatch& batch, std::size_t i, int16_t* out);

    using StoredValues = std::array<int16_t, kStoredLeads>;

    // Appends one record (16 bytes) to every lead of `batch`, derived leads included.
    static void appendRecord(const uint8_t* record, EcgBatch& batch);
    // The same from the stored leads' values, in field order.
    static void appendStored(const StoredValues& values, EcgBatch& batch);

    // Decodes whole records; a trailing partial record is ignored.
    static EcgBatch decode(const uint8_t* bytes, std::size_t length);

    // Number of samples in a batch, or nullopt when a stored lead is shorter than lead I.
    static std::optional<std::size_t> sampleCount(const EcgBatch& batch);
};

} // namespace corvana
