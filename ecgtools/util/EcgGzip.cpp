#include "ecgtools/util/EcgGzip.h"

#include "ecgtools/util/EcgRecord.h"
#include "ecgtools/util/UtilLog.h"

#include <zlib.h>

#include <algorithm>
#include <vector>

namespace corvana {

namespace {

constexpr const char* kCompressName = "ecg_compress";
constexpr int kGzipWindowBits = 15 + 16;     // 15-bit window, gzip wrapper
constexpr int kAutoHeaderWindowBits = 15 + 32; // 15-bit window, gzip or zlib header
constexpr int kMemLevel = 8;
constexpr std::size_t kMaxRecordBytes = EcgGzip::kMaxSamples * EcgRecord::kBytes;
// Output growth while inflating; at least this much so a tiny input cannot make
// the loop crawl a byte at a time.
constexpr std::size_t kMinInflateGrowth = 64 * 1024;

const char* initErrorReason(int code)
{
    switch (code) {
    case Z_VERSION_ERROR: return "The version of zlib.h and the version of the library linked do not match.";
    case Z_MEM_ERROR: return "Insufficient memory.";
    case Z_STREAM_ERROR: return "Invalid parameter passed in to function.";
    default: return "Unknown error code.";
    }
}

const char* deflateErrorReason(int code)
{
    switch (code) {
    case Z_VERSION_ERROR: return "The version of zlib.h and the version of the library linked do not match.";
    case Z_BUF_ERROR: return "Ran out of output buffer for writing compressed bytes.";
    case Z_MEM_ERROR: return "Memory could not be allocated for processing.";
    case Z_DATA_ERROR: return "The deflate data was invalid or incomplete.";
    case Z_STREAM_ERROR: return "The stream state was inconsistent (e.g., next_in or next_out was NULL).";
    case Z_ERRNO: return "Error occured while reading file.";
    default: return "Unknown error code.";
    }
}

const char* zlibMessage(const z_stream& stream)
{
    return stream.msg ? stream.msg : "";
}

std::optional<QByteArray> deflateRecords(const std::vector<int16_t>& records)
{
    const auto inputBytes = static_cast<uLong>(records.size() * sizeof(int16_t));
    z_stream stream{};
    const int init = deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, kGzipWindowBits, kMemLevel,
                                  Z_DEFAULT_STRATEGY);
    if (init != Z_OK) {
        qCWarning(lcEcgUtil, "%s: deflateInit2() Error: \"%s\" Message: \"%s\"", kCompressName,
                  initErrorReason(init), zlibMessage(stream));
        return std::nullopt;
    }
    // deflateBound covers the worst case, so short or noisy recordings fit in one pass.
    QByteArray output(static_cast<qsizetype>(deflateBound(&stream, inputBytes)), Qt::Uninitialized);
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<int16_t*>(records.data()));
    stream.avail_in = static_cast<uInt>(inputBytes);
    int status = Z_OK;
    while (status == Z_OK) {
        stream.next_out = reinterpret_cast<Bytef*>(output.data()) + stream.total_out;
        stream.avail_out = static_cast<uInt>(output.size() - static_cast<qsizetype>(stream.total_out));
        status = deflate(&stream, Z_FINISH);
    }
    if (status != Z_STREAM_END) {
        qCWarning(lcEcgUtil, "%s: zlib error while attempting compression: \"%s\" Message: \"%s\"",
                  kCompressName, deflateErrorReason(status), zlibMessage(stream));
        deflateEnd(&stream);
        return std::nullopt;
    }
    deflateEnd(&stream);
    output.resize(static_cast<qsizetype>(stream.total_out));
    qCInfo(lcEcgUtil, "%s: Compressed file from %d KB to %d KB", kCompressName,
           static_cast<int>(inputBytes / 1024), static_cast<int>(output.size() / 1024));
    return output;
}

} // namespace

std::optional<QByteArray> EcgGzip::compress(const EcgBatch& batch)
{
    const std::optional<std::size_t> count = EcgRecord::sampleCount(batch);
    if (!count) {
        qCWarning(lcEcgUtil, "%s: a stored lead is shorter than lead I; nothing compressed.", kCompressName);
        return std::nullopt;
    }
    const std::size_t n = *count;
    if (8 * n > kMaxValues) {
        qCWarning(lcEcgUtil, "Failed: your ECG is to large.");
        return std::nullopt;
    }
    if (n == 0) {
        qCWarning(lcEcgUtil, "%s: Error: Can't compress an empty or null NSData object.", kCompressName);
        return std::nullopt;
    }
    std::vector<int16_t> records(8 * n);
    for (std::size_t i = 0; i < n; ++i)
        EcgRecord::packSample(batch, i, records.data() + 8 * i);
    return deflateRecords(records);
}

std::optional<EcgBatch> EcgGzip::uncompress(const QByteArray& data)
{
    if (data.isEmpty())
        return std::nullopt;
    z_stream stream{};
    if (inflateInit2(&stream, kAutoHeaderWindowBits) != Z_OK)
        return std::nullopt;
    const auto inputBytes = static_cast<std::size_t>(data.size());
    const std::size_t growth = std::max(inputBytes / 2, kMinInflateGrowth);
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.constData()));
    stream.avail_in = static_cast<uInt>(inputBytes);
    QByteArray output;
    int status = Z_OK;
    while (status == Z_OK) {
        if (stream.total_out >= static_cast<uLong>(output.size())) {
            // One byte beyond the largest legal size tells an oversized stream apart.
            const std::size_t size = std::min(static_cast<std::size_t>(output.size()) + growth,
                                              kMaxRecordBytes + 1);
            if (size <= stream.total_out)
                break;
            output.resize(static_cast<qsizetype>(size));
        }
        stream.next_out = reinterpret_cast<Bytef*>(output.data()) + stream.total_out;
        stream.avail_out = static_cast<uInt>(output.size() - static_cast<qsizetype>(stream.total_out));
        status = inflate(&stream, Z_SYNC_FLUSH);
    }
    const std::size_t written = stream.total_out;
    const bool closed = inflateEnd(&stream) == Z_OK;
    if (written > kMaxRecordBytes) {
        qCWarning(lcEcgUtil, "Stored resting ECG is larger than %zu samples; not read.", kMaxSamples);
        return std::nullopt;
    }
    if (!closed || status != Z_STREAM_END)
        return std::nullopt;
    return EcgRecord::decode(reinterpret_cast<const uint8_t*>(output.constData()), written);
}

} // namespace corvana
