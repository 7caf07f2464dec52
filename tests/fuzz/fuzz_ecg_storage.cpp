// Fuzz target: the stored ECG formats. The input is read as a stored resting ECG (gzip or zlib
// stream of 16-byte records, EcgGzip) and as bare records (EcgRecord); records read back must
// survive a compress and uncompress unchanged.

#include "ecgtools/util/EcgGzip.h"
#include "ecgtools/util/EcgRecord.h"
#include "tests/fuzz/FuzzQuiet.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace corvana::fuzz {
namespace {

// Larger batches are valid too, but deflating them on every input would slow the run down.
constexpr size_t kMaxRoundTripBytes = 4096;

void requireWellFormed(const EcgBatch& batch, size_t samples)
{
    for (const auto& lead : batch) {
        if (lead.size() != samples)
            std::abort();
    }
}

} // namespace
} // namespace corvana::fuzz

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    corvana::fuzz::silenceQtLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace corvana;
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    if (const auto stored = EcgGzip::uncompress(bytes))
        fuzz::requireWellFormed(*stored, (*stored)[kLeadI].size());

    const EcgBatch records = EcgRecord::decode(data, size);
    fuzz::requireWellFormed(records, size / EcgRecord::kBytes);
    if (records[kLeadI].empty() || size > fuzz::kMaxRoundTripBytes)
        return 0;
    const auto compressed = EcgGzip::compress(records);
    if (!compressed)
        std::abort();
    const auto back = EcgGzip::uncompress(*compressed);
    if (!back || *back != records)
        std::abort();
    return 0;
}
