#include "ecgtools/util/Tolvane.h"

#include <zlib.h>

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

namespace corvana {

using corvana::EcgBatch;

namespace {

// A batch of n samples with distinct values per stored lead: lead * 1000 + sample.
EcgBatch rampBatch(std::size_t n)
{
    EcgBatch batch;
    for (int lead = 0; lead < 12; ++lead) {
        for (std::size_t i = 0; i < n; ++i)
            batch[lead].push_back(static_cast<int16_t>(lead * 1000 - static_cast<int>(i % 997)));
    }
    return batch;
}

std::vector<uint8_t> record(std::array<int16_t, 8> fields)
{
    std::vector<uint8_t> bytes;
    for (int16_t v : fields) {
        bytes.push_back(static_cast<uint8_t>(v & 0xff));
        bytes.push_back(static_cast<uint8_t>((static_cast<uint16_t>(v) >> 8) & 0xff));
    }
    return bytes;
}

struct DerivedCase {
    int16_t i, ii;
    int16_t iii, aVR, aVL, aVF;
};

class DerivedLeads : public ::testing::TestWithParam<DerivedCase> {};

TEST_P(DerivedLeads, TruncateTowardZeroAndSaturate)
{
    const DerivedCase& c = GetParam();
    const std::vector<uint8_t> bytes = record({c.i, c.ii, 1, 2, 3, 4, 5, 6});
    const auto batch = Tolvane::convertECGFromData(bytes.data(), bytes.size());
    ASSERT_TRUE(batch);
    EXPECT_EQ((*batch)[corvana::kLeadIII][0], c.iii);
    EXPECT_EQ((*batch)[corvana::kLeadAVR][0], c.aVR);
    EXPECT_EQ((*batch)[corvana::kLeadAVL][0], c.aVL);
    EXPECT_EQ((*batch)[corvana::kLeadAVF][0], c.aVF);
    for (int v = 0; v < 6; ++v)
        EXPECT_EQ((*batch)[corvana::kLeadV1 + v][0], v + 1);
}

INSTANTIATE_TEST_SUITE_P(Records, DerivedLeads,
                         ::testing::Values(DerivedCase{100, 300, 200, -200, -50, 250},
                                           DerivedCase{-3, 0, 3, 1, -3, 1},
                                           // Limb leads at ±32767 µV: III, aVL and aVF reach ±49150 or more
                                           // and stay at the limit with their sign (they used to wrap to 2,
                                           // -16386 and 16386).
                                           DerivedCase{32767, -32767, -32768, 0, 32767, -32768},
                                           DerivedCase{-32767, 32767, 32767, 0, -32768, 32767},
                                           DerivedCase{32767, -32768, -32768, 0, 32767, -32768},
                                           // aVR passes the limit only with both at -32768 (it wrapped to -32768).
                                           DerivedCase{-32768, -32768, 0, 32767, -16384, -16384}));

TEST(RecordPacking, WritesLittleEndianFieldsInStoredOrder)
{
    EcgBatch batch;
    const int16_t values[12] = {0x48, -2, 7, 7, 7, 7, 0x0102, 3, 4, 5, 6, -32768};
    for (int lead = 0; lead < 12; ++lead)
        batch[lead] = {values[lead]};
    std::array<int16_t, 1920> swap{};
    const auto bytes = Tolvane::converyECGFromECGs(batch, swap.data(), static_cast<int32_t>(swap.size()));
    ASSERT_TRUE(bytes);
    const QByteArray expected = QByteArray::fromHex("4800feff020103000400050006000080");
    EXPECT_EQ(*bytes, expected);
    swap.fill(0);
    EXPECT_EQ(*bytes, expected) << "the result must not share the caller's buffer";
}

TEST(RecordPacking, BufferLimitAndEmptyBatch)
{
    std::vector<int16_t> swap(1920);
    const auto packed = Tolvane::converyECGFromECGs(rampBatch(239), swap.data(), 1920);
    ASSERT_TRUE(packed);
    EXPECT_EQ(packed->size(), 239 * 16);
    EXPECT_FALSE(Tolvane::converyECGFromECGs(rampBatch(240), swap.data(), 1920));
    const auto empty = Tolvane::converyECGFromECGs(EcgBatch{}, swap.data(), 1920);
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->isEmpty());
}

TEST(RecordPacking, ShortStoredLeadIsRefused)
{
    EcgBatch batch = rampBatch(10);
    batch[corvana::kLeadV4].resize(5);
    std::vector<int16_t> swap(1920);
    EXPECT_FALSE(Tolvane::converyECGFromECGs(batch, swap.data(), 1920));
    EXPECT_FALSE(Tolvane::ecg_compress(batch));
}

TEST(RecordPacking, RoundTripKeepsStoredLeads)
{
    const EcgBatch batch = rampBatch(100);
    std::vector<int16_t> swap(1920);
    const auto bytes = Tolvane::converyECGFromECGs(batch, swap.data(), 1920);
    ASSERT_TRUE(bytes);
    const auto read = Tolvane::convertECGFromData(reinterpret_cast<const uint8_t*>(bytes->constData()),
                                                  static_cast<uint64_t>(bytes->size()));
    ASSERT_TRUE(read);
    for (int lead : {0, 1, 6, 7, 8, 9, 10, 11})
        EXPECT_EQ((*read)[lead], batch[lead]) << "lead " << lead;
}

TEST(RecordUnpacking, LengthChecks)
{
    const std::vector<uint8_t> bytes(40);
    EXPECT_FALSE(Tolvane::convertECGFromData(bytes.data(), 40));
    EXPECT_FALSE(Tolvane::convertECGFromData(nullptr, 0));
    const auto none = Tolvane::convertECGFromData(bytes.data(), 0);
    ASSERT_TRUE(none);
    for (const auto& lead : *none)
        EXPECT_TRUE(lead.empty());
}

TEST(RestingEcgGzip, RoundTripAndGzipHeader)
{
    const EcgBatch batch = rampBatch(5000);
    const auto stored = Tolvane::ecg_compress(batch);
    ASSERT_TRUE(stored);
    EXPECT_EQ(static_cast<uint8_t>(stored->at(0)), 0x1f);
    EXPECT_EQ(static_cast<uint8_t>(stored->at(1)), 0x8b);
    const auto read = Tolvane::ecg_uncompress(*stored);
    ASSERT_TRUE(read);
    for (int lead : {0, 1, 6, 7, 8, 9, 10, 11})
        EXPECT_EQ((*read)[lead], batch[lead]);
    EXPECT_EQ((*read)[corvana::kLeadIII][0], batch[1][0] - batch[0][0]);
}

TEST(RestingEcgGzip, ShortNoisyRecordingIsStored)
{
    // One incompressible sample used to overflow a fixed "input * 1.01 + 12" output.
    EcgBatch batch;
    const int16_t values[12] = {-12345, 23456, 0, 0, 0, 0, 31001, -29999, 17, -4242, 9876, -1};
    for (int lead = 0; lead < 12; ++lead)
        batch[lead] = {values[lead]};
    const auto stored = Tolvane::ecg_compress(batch);
    ASSERT_TRUE(stored);
    const auto read = Tolvane::ecg_uncompress(*stored);
    ASSERT_TRUE(read);
    EXPECT_EQ((*read)[corvana::kLeadV1][0], 31001);
}

TEST(RestingEcgGzip, SizeLimits)
{
    const auto largest = Tolvane::ecg_compress(rampBatch(396000));
    ASSERT_TRUE(largest);
    const auto read = Tolvane::ecg_uncompress(*largest);
    ASSERT_TRUE(read);
    EXPECT_EQ((*read)[0].size(), 396000u);
    EXPECT_FALSE(Tolvane::ecg_compress(rampBatch(396001)));
    EXPECT_FALSE(Tolvane::ecg_compress(EcgBatch{}));
}

QByteArray zlibWrapped(const QByteArray& raw, int windowBits)
{
    z_stream s{};
    EXPECT_EQ(deflateInit2(&s, Z_DEFAULT_COMPRESSION, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY), Z_OK);
    QByteArray out(static_cast<qsizetype>(deflateBound(&s, static_cast<uLong>(raw.size()))), '\0');
    s.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(raw.constData()));
    s.avail_in = static_cast<uInt>(raw.size());
    s.next_out = reinterpret_cast<Bytef*>(out.data());
    s.avail_out = static_cast<uInt>(out.size());
    EXPECT_EQ(deflate(&s, Z_FINISH), Z_STREAM_END);
    out.resize(static_cast<qsizetype>(s.total_out));
    deflateEnd(&s);
    return out;
}

TEST(RestingEcgGzip, WrappersAndDamage)
{
    const QByteArray records = QByteArray::fromHex("64002c01010002000300040005000600");
    const auto zlib = Tolvane::ecg_uncompress(zlibWrapped(records, 15));
    ASSERT_TRUE(zlib);
    EXPECT_EQ((*zlib)[corvana::kLeadAVF][0], 250);
    EXPECT_FALSE(Tolvane::ecg_uncompress(zlibWrapped(records, -15))) << "raw deflate is not read";

    const QByteArray gzip = *Tolvane::ecg_compress(rampBatch(2000));
    EXPECT_FALSE(Tolvane::ecg_uncompress(gzip.left(gzip.size() / 2))) << "truncated";
    QByteArray damaged = gzip;
    damaged[damaged.size() / 2] = static_cast<char>(damaged[damaged.size() / 2] ^ 0x5a);
    EXPECT_FALSE(Tolvane::ecg_uncompress(damaged));
    EXPECT_FALSE(Tolvane::ecg_uncompress(QByteArray("not gzip at all")));
    EXPECT_FALSE(Tolvane::ecg_uncompress(QByteArray()));

    const auto trailing = Tolvane::ecg_uncompress(gzip + QByteArray("tail"));
    ASSERT_TRUE(trailing);
    EXPECT_EQ((*trailing)[0].size(), 2000u);
}

TEST(RestingEcgGzip, OversizedStreamIsRefused)
{
    // 396,001 zero records compress to a few kB but exceed the largest stored resting ECG.
    const QByteArray huge(396001 * 16, '\0');
    EXPECT_FALSE(Tolvane::ecg_uncompress(zlibWrapped(huge, 31)));
    const auto limit = Tolvane::ecg_uncompress(zlibWrapped(QByteArray(396000 * 16, '\0'), 31));
    ASSERT_TRUE(limit);
    EXPECT_EQ((*limit)[0].size(), 396000u);
}

} // namespace

} // namespace corvana
