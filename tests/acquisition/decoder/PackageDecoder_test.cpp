#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "acquisition/decoder/AmplifierStreamGenerator.h"
#include "acquisition/decoder/PackageDecoder.h"
#include "StreamTestSupport.h"

namespace corvana {
namespace {

using Bytes = std::vector<uint8_t>;
using test::CapturedLog;
using test::decodeStream;
using test::RecordingListener;

constexpr int kZero12 = 2048;

// A different shape per channel: a slow sine plus a 3 mV step every 97 sets, so the delta
// coder meets both small steps and absolute codes.
void testSignal(int64_t set, std::array<int, 8>& uv)
{
    for (int ch = 0; ch < 8; ++ch) {
        const double sine = std::sin(2.0 * M_PI * static_cast<double>(set) / (50.0 + ch));
        uv[ch] = static_cast<int>((ch + 1) * 150 * sine) + ((set / 97) % 2 ? 3000 : 0) - ch * 40;
    }
}

AmplifierStreamGenerator makeGenerator(AmplifierPackageFormat format)
{
    AmplifierStreamSettings settings;
    settings.format = format;
    AmplifierStreamGenerator generator(settings);
    generator.setSource(testSignal);
    return generator;
}

PackageDecoder decoderFor(const AmplifierStreamGenerator& generator)
{
    const auto format = generator.settings().format;
    PackageDecoder decoder;
    const bool version3 = format == AmplifierPackageFormat::EightBit || format == AmplifierPackageFormat::Compressed;
    decoder.configure(format != AmplifierPackageFormat::Old, version3 ? 3 : 0, generator.zero());
    return decoder;
}

// What the decoder must give for set `set`: the sent counts less mid-scale (the 8-bit form
// keeps the top eight bits and sets the low four).
EcgFrame expectedFrame(const AmplifierStreamGenerator& generator, int64_t set)
{
    std::array<int, 8> uv{};
    testSignal(set, uv);
    EcgFrame frame{};
    for (int ch = 0; ch < 8; ++ch) {
        int counts = generator.countsFor(uv[ch]);
        if (generator.settings().format == AmplifierPackageFormat::EightBit)
            counts = ((counts >> 4) << 4) | 0x0F;
        frame[ch] = static_cast<int16_t>(counts - generator.zero());
    }
    return frame;
}

Bytes newHeader(uint8_t index, uint8_t status = 0)
{
    return {'Z', 'K', 'J', 'W', status, index};
}

Bytes newPackage(uint8_t index)
{
    Bytes out = newHeader(index);
    for (int i = 0; i < 480; ++i)
        out.push_back(i % 3 == 2 ? 0x88 : 0x00);
    return out;
}

Bytes eightBitPackage(uint8_t index)
{
    Bytes out = newHeader(index);
    out.push_back(0); // method 0
    out.insert(out.end(), 320, 0x80);
    return out;
}

Bytes oldPackage(uint8_t index, uint8_t firstStatus = 0)
{
    Bytes out{'Z', 'K', 'D', 'O', 'R', 'I', 'M', index};
    for (int s = 0; s < 10; ++s) {
        out.push_back(0);
        out.push_back(static_cast<uint8_t>(firstStatus + s));
        for (int ch = 0; ch < 8; ++ch) {
            out.push_back(0x80);
            out.push_back(0x00);
        }
    }
    return out;
}

Bytes join(std::initializer_list<Bytes> parts)
{
    Bytes out;
    for (const auto& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

class RoundTrip : public ::testing::TestWithParam<AmplifierPackageFormat>
{
};

TEST_P(RoundTrip, EveryPackageButTheLastComesBackAsSent)
{
    auto generator = makeGenerator(GetParam());
    auto decoder = decoderFor(generator);
    RecordingListener listener;
    constexpr int kPackages = 12;
    const auto frames = decodeStream(decoder, listener, generator.packages(kPackages), 20);

    ASSERT_EQ(frames.size(), static_cast<size_t>((kPackages - 1) * generator.setsPerPackage()));
    for (size_t s = 0; s < frames.size(); ++s)
        ASSERT_EQ(frames[s], expectedFrame(generator, static_cast<int64_t>(s))) << "set " << s;
    EXPECT_TRUE(listener.errors.empty());
    EXPECT_EQ(decoder.dataLost(), 0);
}

INSTANTIATE_TEST_SUITE_P(Formats, RoundTrip,
                         ::testing::Values(AmplifierPackageFormat::Old, AmplifierPackageFormat::Packed12,
                                           AmplifierPackageFormat::EightBit, AmplifierPackageFormat::Compressed));

// A push of any length decodes every whole package in it; none is lost to the queue's bound.
TEST_P(RoundTrip, OnePushOfManyPackagesLosesNone)
{
    CapturedLog log;
    auto generator = makeGenerator(GetParam());
    auto decoder = decoderFor(generator);
    RecordingListener listener;
    constexpr int kPackages = 100;
    const Bytes stream = generator.packages(kPackages);
    ASSERT_GT(stream.size(), 10 * decoder.queueLimit());
    const auto frames = decodeStream(decoder, listener, stream, stream.size());

    ASSERT_EQ(frames.size(), static_cast<size_t>((kPackages - 1) * generator.setsPerPackage()));
    for (size_t s = 0; s < frames.size(); ++s)
        ASSERT_EQ(frames[s], expectedFrame(generator, static_cast<int64_t>(s))) << "set " << s;
    EXPECT_TRUE(listener.errors.empty());
    EXPECT_TRUE(log.lines.empty());
    EXPECT_LE(decoder.queuedBytes(), 2 * decoder.longestPackageBytes());
}

// Each fault costs one package, the damaged one or the one before it whose index or length
// check it breaks, and is reported; the packages after it come through.
TEST(PackageDecoderTest, InjectedFaultsAreReportedAndDecodingRecovers)
{
    constexpr int kNoneLost = -1;
    struct Case
    {
        const char* name;
        AmplifierPackageFormat format;
        StreamFault fault;
        int lostPackage;
        int code; // 0: logged only
        std::string description;
    };
    const Case cases[] = {
        {"index", AmplifierPackageFormat::Packed12, StreamFault::BrokenIndex, 1, 101, "index check: 1 is followed by 3"},
        {"length", AmplifierPackageFormat::Packed12, StreamFault::WrongLength, 2, 102, "Data package length found 460"},
        {"truncated", AmplifierPackageFormat::Packed12, StreamFault::TruncatedSpan, 2, 102, "Data package length found 479"},
        // The payload runs on past the pick-up size, so its header is dropped unreported.
        {"garbage", AmplifierPackageFormat::Packed12, StreamFault::Garbage, 1, 0, "broken: no package header within"},
        {"v3 index", AmplifierPackageFormat::EightBit, StreamFault::BrokenIndex, 1, 101, "index check: 1 is followed by 3"},
        {"v3 length", AmplifierPackageFormat::EightBit, StreamFault::WrongLength, 2, 102,
         "Data package length found 301, expected 320"},
        // The span counts the method byte: one byte short of 321.
        {"v3 truncated", AmplifierPackageFormat::EightBit, StreamFault::TruncatedSpan, 2, 102,
         "Data package length found 320, expected 320"},
        // A delta span is not length-checked: trailing noise after 320 samples is ignored.
        {"v3 garbage", AmplifierPackageFormat::Compressed, StreamFault::Garbage, kNoneLost, 0, ""},
        {"old index", AmplifierPackageFormat::Old, StreamFault::BrokenIndex, 1, 0, "broken: sequence check failed: current 1, next 3"},
        {"old length", AmplifierPackageFormat::Old, StreamFault::WrongLength, 2, 0, "broken: length is not 180k, actual 160"},
        {"old truncated", AmplifierPackageFormat::Old, StreamFault::TruncatedSpan, 2, 0, "broken: length is not 180k, actual 179"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CapturedLog log;
        auto generator = makeGenerator(c.format);
        auto decoder = decoderFor(generator);
        RecordingListener listener;
        Bytes stream = generator.packages(2);
        generator.injectFault(c.fault);
        generator.appendPackage(stream);
        const auto tail = generator.packages(3);
        stream.insert(stream.end(), tail.begin(), tail.end());

        const auto frames = decodeStream(decoder, listener, stream, 20);
        if (c.code != 0) {
            ASSERT_EQ(listener.errors.size(), 1u);
            EXPECT_EQ(listener.errors[0].code, c.code);
            EXPECT_EQ(listener.errors[0].domain, c.code == 101 ? "Package index broken:" : "Data package length mismatch");
            EXPECT_EQ(listener.errors[0].description, c.description);
        } else {
            EXPECT_TRUE(listener.errors.empty());
            EXPECT_TRUE(c.description.empty() ? log.lines.empty() : log.contains(c.description));
        }
        // Of packages 0 to 4 (5 is held back) all but the lost one come through unchanged.
        const int sets = generator.setsPerPackage();
        const int delivered = c.lostPackage == kNoneLost ? 5 : 4;
        ASSERT_EQ(frames.size(), static_cast<size_t>(delivered * sets));
        for (int i = 0; i < delivered * sets; ++i) {
            const int package = i / sets < c.lostPackage || c.lostPackage == kNoneLost ? i / sets : i / sets + 1;
            ASSERT_EQ(frames[i], expectedFrame(generator, package * sets + i % sets)) << "frame " << i;
        }
        EXPECT_EQ(decoder.dataLost(), c.lostPackage == kNoneLost ? 0 : 1);
    }
}

TEST(PackageDecoderTest, OldFormatIndexChecks)
{
    struct Case
    {
        uint8_t current;
        uint8_t next;
        bool accepted;
    };
    for (const Case c : {Case{5, 6, true}, Case{68, 68, true}, Case{5, 5, false}, Case{255, 0, true}, Case{5, 7, false}}) {
        SCOPED_TRACE(std::to_string(c.current) + " then " + std::to_string(c.next));
        CapturedLog log;
        PackageDecoder decoder;
        decoder.configure(false, 0, 1 << 15);
        RecordingListener listener;
        const auto frames = decodeStream(decoder, listener, join({oldPackage(0), oldPackage(c.current), oldPackage(c.next)}));
        EXPECT_EQ(frames.size(), c.accepted ? 20u : 10u);
        EXPECT_TRUE(listener.errors.empty()); // the old format only logs
        EXPECT_EQ(log.contains("broken: sequence check failed: current " + std::to_string(c.current)), !c.accepted);
    }
}

TEST(PackageDecoderTest, NewFormatIndexChecks)
{
    struct Case
    {
        uint8_t current;
        uint8_t next;
        bool accepted;
    };
    for (const Case c : {Case{5, 6, true}, Case{255, 0, true}, Case{68, 68, false}, Case{5, 5, false}}) {
        for (bool warm : {false, true}) {
            SCOPED_TRACE(std::to_string(c.current) + " then " + std::to_string(c.next) + (warm ? " warm" : " cold"));
            CapturedLog log;
            PackageDecoder decoder;
            decoder.configure(true, 0, kZero12);
            RecordingListener listener;
            listener.warm = warm;
            const auto frames = decodeStream(decoder, listener, join({newPackage(0), newPackage(c.current), newPackage(c.next)}));
            // Before warm-up a broken index is neither reported nor logged, yet the package is dropped.
            EXPECT_EQ(frames.size(), c.accepted ? 80u : 40u);
            const bool reported = !c.accepted && warm;
            ASSERT_EQ(listener.errors.size(), reported ? 1u : 0u);
            if (reported) {
                const std::string n = std::to_string(c.current);
                EXPECT_EQ(listener.errors[0].description, "index check: " + n + " is followed by " + n);
                EXPECT_TRUE(log.contains("broken: current " + n + " > next " + n));
            }
            EXPECT_EQ(log.lines.empty(), !reported);
        }
    }
}

TEST(PackageDecoderTest, EightBitSpanOf300IsALengthError)
{
    PackageDecoder decoder;
    decoder.configure(true, 3, kZero12);
    RecordingListener listener;
    Bytes stream = newHeader(0);
    stream.push_back(0); // method 0
    stream.insert(stream.end(), 299, 0x80);
    const Bytes next = join({eightBitPackage(1), eightBitPackage(2), newHeader(3), Bytes(1, 0)});
    stream.insert(stream.end(), next.begin(), next.end());
    const auto frames = decodeStream(decoder, listener, stream);
    ASSERT_EQ(listener.errors.size(), 1u);
    EXPECT_EQ(listener.errors[0].code, 102);
    EXPECT_EQ(listener.errors[0].description, "Data package length found 300, expected 320");
    EXPECT_EQ(frames.size(), 40u); // the package after it
}

TEST(PackageDecoderTest, DeltaCodes)
{
    PackageDecoder decoder;
    decoder.configure(true, 3, kZero12);
    RecordingListener listener;
    // Set 0: channel 0 absolute 0x510 (its first byte is the method byte), the others 0x800.
    Bytes span{0xF5, 0x10};
    for (int ch = 1; ch < 8; ++ch)
        span.insert(span.end(), {0xF8, 0x00});
    span.insert(span.end(), 8, 120); // set 1 repeats every value
    span.push_back(121);             // set 2 channel 0 adds one
    span.insert(span.end(), 7, 119); // the others take one away
    // A long enough queue: the next package is a full 8-bit one.
    const Bytes stream = join({newHeader(0), span, eightBitPackage(1), eightBitPackage(2), newHeader(3), Bytes(1, 0)});
    CapturedLog log;
    const auto frames = decodeStream(decoder, listener, stream, stream.size());
    ASSERT_GE(frames.size(), 40u);
    EXPECT_EQ(frames[0][0], 0x510 - kZero12);
    EXPECT_EQ(frames[1][0], 0x510 - kZero12);
    EXPECT_EQ(frames[2][0], 0x511 - kZero12);
    EXPECT_EQ(frames[2][1], -1);
    // The span ends after 24 samples: the rest hold each channel's last value.
    EXPECT_EQ(frames[39][0], 0x511 - kZero12);
    EXPECT_EQ(frames[39][7], -1);
    EXPECT_TRUE(log.contains("compressed package holds 24 of 320 samples"));
}

// A two-byte code whose second byte lies beyond the span must not read the next header.
TEST(PackageDecoderTest, TwoByteCodeCutByTheSpanEndIsNotReadPastIt)
{
    CapturedLog log;
    auto generator = makeGenerator(AmplifierPackageFormat::Compressed);
    auto decoder = decoderFor(generator);
    RecordingListener listener;
    generator.injectFault(StreamFault::TruncatedSpan);
    const auto frames = decodeStream(decoder, listener, generator.packages(3));
    ASSERT_EQ(frames.size(), 80u);
    for (int s = 0; s < 39; ++s)
        EXPECT_EQ(frames[s], expectedFrame(generator, s)) << s;
    EcgFrame last = expectedFrame(generator, 39);
    last[7] = frames[38][7]; // held, not built from the 'Z' of the next tag
    EXPECT_EQ(frames[39], last);
    EXPECT_EQ(frames[40], expectedFrame(generator, 40));
    EXPECT_TRUE(log.contains("compressed package holds 319 of 320 samples"));
}

// Compressed packages can be longer than the pick-up threshold: one whose successor has not
// arrived yet waits for it instead of being dropped.
TEST(PackageDecoderTest, CompressedPackageWaitsForTheNextHeader)
{
    AmplifierStreamSettings settings;
    settings.format = AmplifierPackageFormat::Compressed;
    AmplifierStreamGenerator generator(settings);
    // Every step is 2 mV: no delta fits, every sample takes a two-byte code.
    generator.setSource([](int64_t set, std::array<int, 8>& uv) { uv.fill(set % 2 ? 1000 : -1000); });
    auto decoder = decoderFor(generator);
    RecordingListener listener;
    const Bytes first = generator.packages(1);
    ASSERT_EQ(first.size(), 6u + 640u);
    const Bytes second = generator.packages(1);

    decoder.append(first.data(), first.size());
    ASSERT_TRUE(decoder.pickupDue());
    EXPECT_TRUE(decoder.decodeOne(listener).empty());
    decoder.append(second.data(), 6); // next header without its method byte
    EXPECT_TRUE(decoder.decodeOne(listener).empty());
    EXPECT_EQ(decoder.queuedBytes(), first.size() + 6);
    decoder.append(second.data() + 6, second.size() - 6);
    const auto frames = decoder.decodeOne(listener);
    ASSERT_EQ(frames.size(), 40u);
    EXPECT_EQ(frames[0][0], generator.countsFor(-1000) - generator.zero());
    EXPECT_EQ(frames[39][7], generator.countsFor(1000) - generator.zero());
    EXPECT_EQ(decoder.dataLost(), 0);
}

TEST(PackageDecoderTest, WaitingIsBoundedThenTheDecoderResynchronises)
{
    CapturedLog log;
    PackageDecoder decoder;
    decoder.configure(true, 3, kZero12);
    RecordingListener listener;
    const Bytes stream = join({newHeader(0), Bytes(1, 0xF8), Bytes(700, 0x11)});
    decoder.append(stream.data(), stream.size());
    EXPECT_TRUE(decoder.decodeOne(listener).empty());
    EXPECT_TRUE(log.contains("no package header within"));
    EXPECT_TRUE(decoder.decodeOne(listener).empty());
    EXPECT_EQ(decoder.dataLost(), 1);
    EXPECT_LE(decoder.queuedBytes(), 7u); // no more than a header could still need
}

TEST(PackageDecoderTest, QueueWithoutAnyTagKeepsOnlyWhatCouldStartOne)
{
    struct Case
    {
        bool newFormat;
        size_t kept;
    };
    for (const Case c : {Case{false, 8}, Case{true, 6}}) {
        PackageDecoder decoder;
        decoder.configure(c.newFormat, 0, kZero12);
        RecordingListener listener;
        const Bytes noise(5000, 0x11);
        decoder.append(noise.data(), noise.size());
        EXPECT_TRUE(decoder.decodeOne(listener).empty());
        EXPECT_EQ(decoder.queuedBytes(), c.kept);
        EXPECT_EQ(decoder.dataLost(), 1);
    }
}

TEST(ByteQueueTest, AppendPastTheLimitDropsTheOldestBytes)
{
    ByteQueue queue(4);
    const Bytes bytes{1, 2, 3, 4, 5, 6, 7};
    EXPECT_EQ(queue.append(bytes.data(), 3), 0u);
    EXPECT_EQ(queue.room(), 1u);
    EXPECT_EQ(queue.append(bytes.data() + 3, 2), 1u);
    EXPECT_EQ(Bytes(queue.data(), queue.data() + queue.size()), (Bytes{2, 3, 4, 5}));
    EXPECT_EQ(queue.append(bytes.data(), 7), 7u); // the four queued and the first three new ones
    EXPECT_EQ(Bytes(queue.data(), queue.data() + queue.size()), (Bytes{4, 5, 6, 7}));
}

// Bytes appended without decoding past the bound: the oldest go, with a log line, and the
// decoder resynchronises on the first whole package kept, even one that begins right at the
// cut and whose index does not follow the last one read.
TEST(PackageDecoderTest, QueueOverflowDropsTheOldestBytesAndResynchronises)
{
    struct Case
    {
        AmplifierPackageFormat format;
        size_t extra;     // bytes of package 11 appended after package 10
        int firstDecoded; // the first package after the cut
    };
    // The bound is three packages: the queue keeps the last three packages' worth, so the cut
    // falls on package 8's header, or 100 bytes into it.
    for (const Case c : {Case{AmplifierPackageFormat::Old, 0, 8}, Case{AmplifierPackageFormat::Packed12, 100, 9}}) {
        SCOPED_TRACE(static_cast<int>(c.format));
        CapturedLog log;
        auto generator = makeGenerator(c.format);
        auto decoder = decoderFor(generator);
        ASSERT_EQ(decoder.queueLimit(), 3 * decoder.longestPackageBytes());
        RecordingListener listener;
        const Bytes first = generator.packages(3);
        auto frames = decodeStream(decoder, listener, first); // packages 0 and 1; 2 waits
        Bytes stream = generator.packages(8);                  // packages 3..10
        const Bytes rest = generator.packages(5);              // packages 11..15
        stream.insert(stream.end(), rest.begin(), rest.begin() + static_cast<std::ptrdiff_t>(c.extra));
        decoder.append(stream.data(), stream.size());
        EXPECT_EQ(decoder.queuedBytes(), decoder.queueLimit());
        EXPECT_TRUE(log.contains("broken: decoder queue over " + std::to_string(decoder.queueLimit()) + " bytes"));

        const auto more =
            decodeStream(decoder, listener, Bytes(rest.begin() + static_cast<std::ptrdiff_t>(c.extra), rest.end()));
        frames.insert(frames.end(), more.begin(), more.end());
        const int sets = generator.setsPerPackage();
        std::vector<int> packages{0, 1};
        for (int p = c.firstDecoded; p < 15; ++p)
            packages.push_back(p);
        ASSERT_EQ(frames.size(), packages.size() * sets);
        for (size_t i = 0; i < frames.size(); ++i)
            ASSERT_EQ(frames[i], expectedFrame(generator, packages[i / sets] * sets + static_cast<int>(i) % sets)) << i;
        EXPECT_TRUE(listener.errors.empty()); // a log line only: no package was refused
        EXPECT_EQ(decoder.dataLost(), 1);
    }
}

TEST(PackageDecoderTest, LeadStatusComesFromEachOldSetAndFromTheNextNewHeader)
{
    {
        PackageDecoder decoder;
        decoder.configure(false, 0, 1 << 15);
        RecordingListener listener;
        decodeStream(decoder, listener, join({oldPackage(0, 0x40), oldPackage(1)}));
        EXPECT_EQ(listener.statuses, (std::vector<uint8_t>{0x40, 0x41, 0x42, 0x43, 0x44, 0x45, 0x46, 0x47, 0x48, 0x49}));
    }
    {
        PackageDecoder decoder;
        decoder.configure(true, 0, kZero12);
        RecordingListener listener;
        Bytes second = newPackage(1);
        second[4] = 0x81;
        decodeStream(decoder, listener, join({newPackage(0), second}));
        EXPECT_EQ(listener.statuses, std::vector<uint8_t>{0x81});
    }
}

// What a radio link does to the stream: noise, lost stretches and a stop anywhere.
enum class Damage
{
    Noise,
    Lost,
    Cut,
};

// Bytes of the next header that must have arrived before a package is decoded, and the queue
// size at which the decoder picks a package up.
size_t nextHeaderBytes(AmplifierPackageFormat format)
{
    if (format == AmplifierPackageFormat::Old)
        return 8;
    return format == AmplifierPackageFormat::Packed12 ? 6 : 7;
}

size_t pickupBytes(AmplifierPackageFormat format)
{
    return format == AmplifierPackageFormat::Old ? 188 : 486;
}

// Random bytes with tag fragments and whole headers mixed in, so that resynchronisation meets
// false starts. The whole headers carry index 200, which never follows a real package's index
// nor itself: without a checksum, a false header that happened to carry the right index at the
// right distance would frame a package no decoder could tell from a real one.
Bytes noise(std::mt19937& rng, size_t count)
{
    constexpr uint8_t kFalseIndex = 200;
    static const Bytes kPieces[] = {{'Z'}, {'Z', 'K'}, {'Z', 'K', 'J'}, {'Z', 'K', 'J', 'W', 0, kFalseIndex},
                                    {'Z', 'K', 'D', 'O', 'R', 'I', 'M', kFalseIndex}};
    std::uniform_int_distribution<int> byte(0, 255);
    std::uniform_int_distribution<size_t> piece(0, 3 * std::size(kPieces));
    Bytes out;
    while (out.size() < count) {
        const size_t p = piece(rng);
        if (p < std::size(kPieces))
            out.insert(out.end(), kPieces[p].begin(), kPieces[p].end());
        else
            out.push_back(static_cast<uint8_t>(byte(rng)));
    }
    out.resize(count);
    return out;
}

// Noise without a tag is trimmed away just as the next header has arrived but for its last
// byte: the trimmed queue must not begin with that header, or its index would never be read
// and the package would fail the check against its successor.
TEST(PackageDecoderTest, HeaderCutAfterNoiseStillHasItsIndexRead)
{
    for (const auto format : {AmplifierPackageFormat::Old, AmplifierPackageFormat::Packed12,
                              AmplifierPackageFormat::EightBit, AmplifierPackageFormat::Compressed}) {
        SCOPED_TRACE(static_cast<int>(format));
        CapturedLog log;
        auto generator = makeGenerator(format);
        auto decoder = decoderFor(generator);
        RecordingListener listener;
        Bytes stream = generator.packages(2);
        stream.insert(stream.end(), 700, 0x11); // takes package 1's successor away
        const size_t cut = stream.size() + nextHeaderBytes(format) - 1;
        const Bytes rest = generator.packages(4);
        stream.insert(stream.end(), rest.begin(), rest.end());

        auto frames = decodeStream(decoder, listener, Bytes(stream.begin(), stream.begin() + cut), cut);
        const auto more = decodeStream(decoder, listener, Bytes(stream.begin() + cut, stream.end()));
        frames.insert(frames.end(), more.begin(), more.end());

        const int sets = generator.setsPerPackage();
        ASSERT_EQ(frames.size(), static_cast<size_t>(4 * sets)); // packages 0, 2, 3 and 4
        EXPECT_EQ(frames[0], expectedFrame(generator, 0));
        EXPECT_EQ(frames[sets], expectedFrame(generator, 2 * sets));
        EXPECT_TRUE(listener.errors.empty());
    }
}

// The longest a queue can stay once the decoder has done what it can: a compressed package
// waits for a successor up to its longest span (6 + 640 bytes and a whole 7-byte header).
constexpr size_t kLongestIdleQueue = 6 + 640 + 7 - 1;

// One damage at a random place of a valid stream of kPackages packages.
class DamagedStreamCase
{
public:
    static constexpr int kPackages = 24;

    DamagedStreamCase(AmplifierPackageFormat format, Damage damage, unsigned seed)
        : rng(seed)
        , generator(makeGenerator(format))
        , damage_(damage)
    {
        for (int k = 0; k < kPackages; ++k) {
            starts_.push_back(stream.size());
            generator.appendPackage(stream);
        }
        const auto frames = decodeClean();
        const auto sets = static_cast<size_t>(generator.setsPerPackage());
        for (size_t f = 0; f + sets <= frames.size(); f += sets)
            sent.emplace_back(frames.begin() + f, frames.begin() + f + sets);

        at_ = std::uniform_int_distribution<size_t>(0, stream.size() - 1)(rng);
        length_ = std::uniform_int_distribution<size_t>(1, 700)(rng);
        const auto from = static_cast<std::ptrdiff_t>(at_);
        if (damage == Damage::Noise) {
            const Bytes junk = noise(rng, length_);
            stream.insert(stream.begin() + from, junk.begin(), junk.end());
        } else if (damage == Damage::Lost) {
            length_ = std::min(length_, stream.size() - at_);
            stream.erase(stream.begin() + from, stream.begin() + from + static_cast<std::ptrdiff_t>(length_));
        } else {
            stream.resize(at_);
        }
    }

    std::string describe() const
    {
        const char* names[] = {"noise", "lost", "cut"};
        return std::string(names[static_cast<int>(damage_)]) + " at " + std::to_string(at_) + " length "
               + std::to_string(length_);
    }

    // Package k lies clear of the damage, from its header through the next header, and enough
    // of the stream follows it for a pick-up. Damage just before a header is not clear of it:
    // a header cut there and a real one that begins inside its length are taken as one.
    bool mustComeThrough(int k) const
    {
        const size_t headerBytes = nextHeaderBytes(generator.settings().format);
        const size_t from = starts_[k] - std::min(starts_[k], headerBytes - 1);
        const size_t to = starts_[k + 1] + headerBytes;
        const bool hit = damage_ == Damage::Noise ? from < at_ && at_ < to
                         : damage_ == Damage::Lost ? from < at_ + length_ && at_ < to
                                                   : at_ < to;
        return !hit && stream.size() - damagedPosition(starts_[k]) >= pickupBytes(generator.settings().format);
    }

    // The first package has no predecessor whose index it must follow, so it may be a damaged one.
    bool firstPackageHit() const { return !mustComeThrough(0); }

    std::mt19937 rng;
    AmplifierStreamGenerator generator;
    Bytes stream;
    std::vector<std::vector<EcgFrame>> sent; // the packages of the undamaged stream, as decoded

private:
    std::vector<EcgFrame> decodeClean() const
    {
        auto decoder = decoderFor(generator);
        RecordingListener listener;
        return decodeStream(decoder, listener, stream);
    }

    size_t damagedPosition(size_t original) const
    {
        if (original < at_ || damage_ == Damage::Cut)
            return original;
        return damage_ == Damage::Noise ? original + length_ : original - length_;
    }

    Damage damage_;
    std::vector<size_t> starts_;
    size_t at_ = 0;
    size_t length_ = 0;
};

class DamagedStream : public ::testing::TestWithParam<AmplifierPackageFormat>
{
};

// A valid stream with one random damage, pushed in random chunks of 1 to 300 bytes: nothing
// reads past the queue, every package clear of the damage comes out exactly as sent, none
// twice or out of order, and nothing else comes out but a damaged first package or, on device
// version 3 where a hit method byte turns any package into delta codes that carry no length,
// the one package whose own bytes were hit.
TEST_P(DamagedStream, PackagesClearOfTheDamageComeThroughUnchanged)
{
    constexpr int kSeeds = 200;
    const auto format = GetParam();
    const bool version3 = format == AmplifierPackageFormat::EightBit || format == AmplifierPackageFormat::Compressed;
    CapturedLog log;
    for (const Damage damage : {Damage::Noise, Damage::Lost, Damage::Cut}) {
        for (unsigned seed = 0; seed < kSeeds; ++seed) {
            DamagedStreamCase c(format, damage, seed);
            SCOPED_TRACE(c.describe() + " seed " + std::to_string(seed));
            ASSERT_EQ(c.sent.size(), static_cast<size_t>(DamagedStreamCase::kPackages - 1));

            auto decoder = decoderFor(c.generator);
            RecordingListener listener;
            std::uniform_int_distribution<size_t> chunk(1, 300);
            const auto frames = decodeStream(decoder, listener, c.stream, [&] { return chunk(c.rng); });
            const auto sets = static_cast<size_t>(c.generator.setsPerPackage());
            ASSERT_EQ(frames.size() % sets, 0u);

            std::vector<int> delivered;
            int strangers = 0;
            for (size_t f = 0; f < frames.size(); f += sets) {
                const std::vector<EcgFrame> package(frames.begin() + f, frames.begin() + f + sets);
                const auto it = std::find(c.sent.begin(), c.sent.end(), package);
                if (it == c.sent.end()) {
                    strangers += f > 0 || !c.firstPackageHit();
                    continue;
                }
                const int k = static_cast<int>(it - c.sent.begin());
                EXPECT_TRUE(delivered.empty() || k > delivered.back()) << "package " << k << " out of order or twice";
                delivered.push_back(k);
            }
            for (int k = 0; k + 1 < DamagedStreamCase::kPackages; ++k) {
                if (c.mustComeThrough(k)) {
                    EXPECT_NE(std::find(delivered.begin(), delivered.end(), k), delivered.end()) << "package " << k;
                }
            }
            EXPECT_LE(strangers, version3 ? 1 : 0);
            for (const auto& error : listener.errors)
                EXPECT_TRUE(error.code == 101 || error.code == 102) << error.code;
            EXPECT_LE(decoder.queuedBytes(), kLongestIdleQueue);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Formats, DamagedStream,
                         ::testing::Values(AmplifierPackageFormat::Old, AmplifierPackageFormat::Packed12,
                                           AmplifierPackageFormat::EightBit, AmplifierPackageFormat::Compressed));

// Long noise alone keeps the queue small, and the stream that follows it is decoded whole.
TEST(PackageDecoderTest, StreamAfterLongNoiseIsDecodedWhole)
{
    for (const auto format : {AmplifierPackageFormat::Old, AmplifierPackageFormat::Packed12,
                              AmplifierPackageFormat::EightBit, AmplifierPackageFormat::Compressed}) {
        SCOPED_TRACE(static_cast<int>(format));
        CapturedLog log;
        std::mt19937 rng(7);
        auto generator = makeGenerator(format);
        auto decoder = decoderFor(generator);
        RecordingListener listener;
        std::uniform_int_distribution<size_t> chunk(1, 300);
        const auto nextChunk = [&] { return chunk(rng); };
        decodeStream(decoder, listener, noise(rng, 20000), nextChunk);
        EXPECT_LE(decoder.queuedBytes(), kLongestIdleQueue);

        constexpr int kPackages = 10;
        const auto frames = decodeStream(decoder, listener, generator.packages(kPackages), nextChunk);
        // The first package may be taken for the end of a false start in the noise.
        ASSERT_GE(frames.size(), static_cast<size_t>((kPackages - 2) * generator.setsPerPackage()));
        const size_t skipped = (kPackages - 1) * generator.setsPerPackage() - frames.size();
        for (size_t f = 0; f < frames.size(); ++f)
            ASSERT_EQ(frames[f], expectedFrame(generator, static_cast<int64_t>(f + skipped))) << f;
    }
}

} // namespace
} // namespace corvana
