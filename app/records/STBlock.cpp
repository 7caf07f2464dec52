#include "app/records/STBlock.h"

#include <QtEndian>

#include <cmath>
#include <limits>

namespace corvana {

namespace {

template <typename T>
T elementOr0(const std::vector<T>& values, std::size_t i)
{
    return i < values.size() ? values[i] : T{};
}

// Slope in mV/s as stored: x 1000, truncated toward zero, its low 16 bits.
int16_t storedSlope(float slope)
{
    const double scaled = std::trunc(double(slope) * 1000.0);
    if (!std::isfinite(scaled))
        return 0;
    const double held = std::fmin(std::fmax(scaled, double(std::numeric_limits<int32_t>::min())),
                                  double(std::numeric_limits<int32_t>::max()));
    return int16_t(uint16_t(uint32_t(int32_t(held))));
}

void put16(uint8_t*& at, int16_t value)
{
    qToLittleEndian(value, at);
    at += 2;
}

} // namespace

std::vector<uint8_t> STBlock::encode(const std::vector<std::vector<int16_t>>& templates,
                                     const std::vector<int16_t>& STuv, const std::vector<float>& STslope,
                                     int16_t posZ, int16_t posJ, int16_t posJms)
{
    static const std::vector<int16_t> kNoTemplate;
    std::size_t total = kLengthsBytes;
    for (std::size_t lead = 0; lead < STSecond::kLeads; ++lead)
        total += kBlobHeaderBytes + 2 * (lead < templates.size() ? templates[lead].size() : 0);
    std::vector<uint8_t> block(total);
    uint8_t* lengths = block.data();
    uint8_t* at = block.data() + kLengthsBytes;
    for (std::size_t lead = 0; lead < STSecond::kLeads; ++lead) {
        const std::vector<int16_t>& samples = lead < templates.size() ? templates[lead] : kNoTemplate;
        qToLittleEndian(int32_t(kBlobHeaderBytes + 2 * samples.size()), lengths + 4 * lead);
        put16(at, posZ);
        put16(at, posJ);
        put16(at, posJms);
        put16(at, elementOr0(STuv, lead));
        put16(at, storedSlope(elementOr0(STslope, lead)));
        for (const int16_t sample : samples)
            put16(at, sample);
    }
    return block;
}

std::optional<STSecond> STBlock::decode(const uint8_t* bytes, std::size_t length)
{
    if (length < kLengthsBytes)
        return std::nullopt;
    std::array<int64_t, STSecond::kLeads> blobBytes{};
    int64_t filled = int64_t(kLengthsBytes);
    for (std::size_t lead = 0; lead < STSecond::kLeads; ++lead) {
        blobBytes[lead] = qFromLittleEndian<int32_t>(bytes + 4 * lead);
        if (blobBytes[lead] < int64_t(kBlobHeaderBytes) || (blobBytes[lead] - int64_t(kBlobHeaderBytes)) % 2 != 0)
            return std::nullopt;
        filled += blobBytes[lead];
    }
    if (filled != int64_t(length))
        return std::nullopt;
    STSecond second;
    const uint8_t* blob = bytes + kLengthsBytes;
    for (std::size_t lead = 0; lead < STSecond::kLeads; ++lead) {
        second.posZ = qFromLittleEndian<int16_t>(blob);
        second.posJ = qFromLittleEndian<int16_t>(blob + 2);
        second.posJms = qFromLittleEndian<int16_t>(blob + 4);
        second.STuv[lead] = qFromLittleEndian<int16_t>(blob + 6);
        second.STslope[lead] = float(qFromLittleEndian<int16_t>(blob + 8) / 1000.0);
        const std::size_t samples = std::size_t(blobBytes[lead] - int64_t(kBlobHeaderBytes)) / 2;
        second.templates[lead].resize(samples);
        // An empty template has no storage to copy into.
        if (samples > 0)
            qFromLittleEndian<int16_t>(blob + kBlobHeaderBytes, qsizetype(samples), second.templates[lead].data());
        blob += blobBytes[lead];
    }
    return second;
}

} // namespace corvana
