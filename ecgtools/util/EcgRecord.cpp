#include "ecgtools/util/EcgRecord.h"

#include "acquisition/decoder/Saturated.h"

#include <QtEndian>

namespace corvana {

namespace {

// Limb leads from I and II in 32-bit integers, division truncating toward zero, each held
// to the 16-bit range as the live conversion holds them.
void appendDerived(int32_t i, int32_t ii, EcgBatch& batch)
{
    batch[kLeadIII].push_back(saturated(ii - i));
    batch[kLeadAVR].push_back(saturated(-((i + ii) / 2)));
    batch[kLeadAVL].push_back(saturated(i - ii / 2));
    batch[kLeadAVF].push_back(saturated(ii - i / 2));
}

} // namespace

void EcgRecord::packSample(const EcgBatch& batch, std::size_t i, int16_t* out)
{
    for (std::size_t field = 0; field < kStoredLeads; ++field)
        out[field] = qToLittleEndian(batch[kStoredLeadOrder[field]][i]);
}

void EcgRecord::appendRecord(const uint8_t* record, EcgBatch& batch)
{
    StoredValues values{};
    for (std::size_t field = 0; field < kStoredLeads; ++field)
        values[field] = qFromLittleEndian<int16_t>(record + 2 * field);
    appendStored(values, batch);
}

void EcgRecord::appendStored(const StoredValues& values, EcgBatch& batch)
{
    batch[kLeadI].push_back(values[0]);
    batch[kLeadII].push_back(values[1]);
    appendDerived(values[0], values[1], batch);
    for (std::size_t field = 2; field < kStoredLeads; ++field)
        batch[kStoredLeadOrder[field]].push_back(values[field]);
}

EcgBatch EcgRecord::decode(const uint8_t* bytes, std::size_t length)
{
    EcgBatch batch;
    const std::size_t records = length / kBytes;
    for (auto& lead : batch)
        lead.reserve(records);
    for (std::size_t r = 0; r < records; ++r)
        appendRecord(bytes + r * kBytes, batch);
    return batch;
}

std::optional<std::size_t> EcgRecord::sampleCount(const EcgBatch& batch)
{
    const std::size_t n = batch[kLeadI].size();
    for (int lead : kStoredLeadOrder) {
        if (batch[lead].size() < n)
            return std::nullopt;
    }
    return n;
}

} // namespace corvana
