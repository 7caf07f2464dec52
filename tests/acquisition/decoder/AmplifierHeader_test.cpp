#include <gtest/gtest.h>

#include <limits>
#include <random>
#include <string>
#include <vector>

#include "acquisition/decoder/AmplifierHeader.h"
#include "acquisition/decoder/AmplifierStreamGenerator.h"
#include "StreamTestSupport.h"

namespace corvana {
namespace {

using Bytes = std::vector<uint8_t>;

Bytes rec(uint8_t type, Bytes payload)
{
    return AmplifierStreamGenerator::record(type, payload);
}

Bytes join(std::initializer_list<Bytes> parts)
{
    Bytes out;
    for (const auto& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

struct Scanned
{
    std::vector<std::string> events;
};

AmplifierHeader::Reports recordingReports(Scanned& s)
{
    return {[&s](int rate) { s.events.push_back("rate " + std::to_string(rate)); },
            [&s](const std::string& id) { s.events.push_back("id " + id); },
            [&s](int battery) { s.events.push_back("battery " + std::to_string(battery)); }};
}

TEST(AmplifierHeaderTest, IdentityTexts)
{
    struct Case
    {
        Bytes payload;
        std::string text;
        int16_t version;
    };
    const Case cases[] = {
        {{0x41, 0x42, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x01, 0x2C}, "AB010203040506300", 0},
        // 12 bytes: six letter-or-two-digit bytes, a 16-bit number, then plain numbers; version = byte 9.
        {{'Q', 'R', 0, 1, 2, 3, 0x30, 0x39, 1, 3, 0, 7}, "QR0001020312345" "1307", 3},
        // Short: the number first, then plain numbers.
        {{0x00, 0x07, 'X', 5}, "7X5", 0},
    };
    for (const auto& c : cases) {
        int16_t version = -1;
        EXPECT_EQ(AmplifierHeader::identityText(c.payload.data(), static_cast<int>(c.payload.size()), &version), c.text);
        EXPECT_EQ(version, c.version) << c.text;
    }
}

TEST(AmplifierHeaderTest, RateRecordsDoubleBelow500)
{
    struct Case
    {
        int rate;
        int pps;
        bool doubled;
    };
    for (const Case c : {Case{250, 500, true}, Case{500, 500, false}, Case{1000, 1000, false}}) {
        AmplifierHeader header;
        Scanned s;
        const auto chunk = rec('A', {static_cast<uint8_t>(c.rate >> 8), static_cast<uint8_t>(c.rate & 0xFF)});
        header.scan(chunk.data(), chunk.size(), recordingReports(s));
        EXPECT_EQ(header.pps(), c.pps);
        EXPECT_EQ(header.sample(), c.pps);
        EXPECT_EQ(header.sampleDoubled(), c.doubled);
        EXPECT_EQ(s.events, std::vector<std::string>{"rate " + std::to_string(c.pps)});
    }
}

TEST(AmplifierHeaderTest, AdBitsTwelveSelectsNewFormat)
{
    for (int bits : {12, 16}) {
        AmplifierHeader header;
        const auto chunk = rec('B', {static_cast<uint8_t>(bits)});
        header.scan(chunk.data(), chunk.size(), {});
        EXPECT_EQ(header.adbits(), bits);
        EXPECT_EQ(header.isNewDevice(), bits == 12);
    }
}

TEST(AmplifierHeaderTest, GeneratedHeaderCompletesWithReportsInRecordOrder)
{
    AmplifierStreamGenerator generator;
    const auto chunk = generator.header();
    AmplifierHeader header;
    Scanned s;
    header.scan(chunk.data(), chunk.size(), recordingReports(s));
    ASSERT_TRUE(header.complete());
    EXPECT_EQ(s.events, (std::vector<std::string>{"id AB010203040506300", "rate 500", "battery 200"}));
    EXPECT_EQ(header.amp(), 240);
    EXPECT_EQ(header.adpeak(), 2400);
    EXPECT_EQ(header.zero(), 2048);
    EXPECT_DOUBLE_EQ(header.microvoltsPerCount(), 10000.0 / 2048.0);
}

TEST(AmplifierHeaderTest, HeaderMayArriveOverSeveralChunks)
{
    AmplifierStreamGenerator generator;
    AmplifierHeader header;
    for (uint8_t type : {0x40, 0x41, 0x42, 0x44}) {
        const auto chunk = generator.recordFor(type);
        header.scan(chunk.data(), chunk.size(), {});
        EXPECT_FALSE(header.complete());
    }
    const auto gain = generator.recordFor(0x45);
    header.scan(gain.data(), gain.size(), {});
    EXPECT_TRUE(header.complete());
    EXPECT_TRUE(generator.recordFor(0x43).empty());
}

TEST(AmplifierHeaderTest, RecordsMustLieWholeInTheChunk)
{
    AmplifierHeader header;
    Scanned s;
    // A battery record cut after its length byte, and a mark in the last two bytes.
    const Bytes cut{'>', 'F', 1};
    header.scan(cut.data(), cut.size(), recordingReports(s));
    const Bytes tail{0, 0, '>', 'F'};
    header.scan(tail.data(), tail.size(), recordingReports(s));
    EXPECT_TRUE(s.events.empty());
}

// Header values that would divide by zero, shift past the word or build unusable filters are
// refused with a log line, and the last good value stays.
TEST(AmplifierHeaderTest, OutOfRangeValuesAreRefusedAndTheLastGoodOneKept)
{
    struct Case
    {
        const char* name;
        Bytes bad;
        std::string logged;
    };
    const Case cases[] = {
        {"rate 0", rec('A', {0, 0}), "refused sample rate 0"},
        {"rate 60000", rec('A', {0xEA, 0x60}), "refused sample rate 60000"},
        {"ad bits 0", rec('B', {0}), "refused ad_bits 0"},
        {"ad bits 32", rec('B', {32}), "refused ad_bits 32"},
        {"ad range 0", rec('D', {0, 0}), "refused ad range 0"},
        {"gain 0", rec('E', {0, 0, 1}), "refused amp 0/1"},
        {"gain over 0", rec('E', {0, 5, 0}), "refused amp 5/0"},
        {"gain below 1", rec('E', {0, 1, 2}), "refused amp 1/2"},
    };
    AmplifierStreamGenerator generator;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto goodHeader = join({generator.recordFor(0x40), generator.recordFor(0x41), generator.recordFor(0x42),
                                      generator.recordFor(0x44), generator.recordFor(0x45)});
        test::CapturedLog log;
        AmplifierHeader header;
        header.scan(c.bad.data(), c.bad.size(), {});
        EXPECT_FALSE(header.complete());
        EXPECT_TRUE(log.contains(c.logged)) << (log.lines.empty() ? "" : log.lines.back());
        header.scan(goodHeader.data(), goodHeader.size(), {});
        header.scan(c.bad.data(), c.bad.size(), {});
        EXPECT_TRUE(header.complete());
        EXPECT_EQ(header.pps(), 500);
        EXPECT_EQ(header.adbits(), 12);
        EXPECT_EQ(header.adpeak(), 2400);
        EXPECT_EQ(header.amp(), 240);
    }
}

TEST(AmplifierHeaderTest, AssignRefusesWhatAHeaderWouldRefuse)
{
    test::CapturedLog log;
    AmplifierHeader header;
    EXPECT_FALSE(header.assign(500, false, 12, 2400, std::numeric_limits<float>::infinity(), 0, true));
    EXPECT_FALSE(header.assign(500, false, 12, 2400, 0.5f, 0, true));
    EXPECT_FALSE(header.assign(500, false, 0, 2400, 240.0f, 0, true));
    EXPECT_FALSE(header.complete());
    EXPECT_TRUE(log.contains("refused device info"));
    ASSERT_TRUE(header.assign(500, false, 12, 2400, 240.9f, 3, true));
    EXPECT_TRUE(header.complete());
    EXPECT_EQ(header.amp(), 240);
    EXPECT_EQ(header.deviceVersion(), 3);
}

// Noise before the header, rich in record marks and types with random lengths, as a link may
// deliver it: no record is read past its chunk, and the real records that follow, each in its
// own chunk, set every value.
TEST(AmplifierHeaderTest, NoiseBeforeTheRecordsReadsNothingPastItsChunk)
{
    AmplifierStreamGenerator generator;
    for (unsigned seed = 0; seed < 200; ++seed) {
        SCOPED_TRACE(seed);
        std::mt19937 rng(seed);
        std::uniform_int_distribution<int> byte(0, 255);
        std::uniform_int_distribution<int> kind(0, 7);
        std::uniform_int_distribution<size_t> length(1, 60);
        test::CapturedLog log;
        AmplifierHeader header;
        for (int chunk = 0; chunk < 20; ++chunk) {
            Bytes noise(length(rng));
            for (auto& b : noise) {
                const int k = kind(rng);
                b = static_cast<uint8_t>(k == 0 ? '>' : k == 1 ? 0x40 + byte(rng) % 7 : byte(rng));
            }
            header.scan(noise.data(), noise.size(), {});
        }
        for (uint8_t type : {0x40, 0x41, 0x42, 0x44, 0x45}) {
            const auto record = generator.recordFor(type);
            header.scan(record.data(), record.size(), {});
        }
        ASSERT_TRUE(header.complete());
        EXPECT_EQ(header.deviceId(), "AB010203040506300");
        EXPECT_EQ(header.pps(), 500);
        EXPECT_EQ(header.adbits(), 12);
        EXPECT_EQ(header.adpeak(), 2400);
        EXPECT_EQ(header.amp(), 240);
    }
}

} // namespace
} // namespace corvana
