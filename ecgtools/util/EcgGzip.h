#pragma once

#include "ecgtools/util/EcgBatch.h"

#include <QByteArray>

#include <cstddef>
#include <optional>

namespace corvana {

// The stored resting ECG: one gzip stream (RFC 1952) of 16-byte ECG records.
// The sample rate is not part of the stream; the owner keeps it beside.
class EcgGzip
{
public:
    // Largest resting ECG that is stored: 396,000 samples (8 stored leads each).
    static constexpr std::size_t kMaxSamples = 396000;
    static constexpr std::size_t kMaxValues = kMaxSamples * 8;

    static std::optional<QByteArray> compress(const EcgBatch& batch);
    // Reads gzip and zlib streams; a truncated, damaged or oversized stream gives nullopt.
    static std::optional<EcgBatch> uncompress(const QByteArray& data);
};

} // namespace corvana
