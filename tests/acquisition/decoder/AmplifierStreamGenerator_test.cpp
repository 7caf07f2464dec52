#include <gtest/gtest.h>

#include <vector>

#include "acquisition/decoder/AmplifierStreamGenerator.h"

namespace corvana {
namespace {

using Bytes = std::vector<uint8_t>;

Bytes head(const Bytes& bytes, size_t n)
{
    return Bytes(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(n));
}

TEST(AmplifierStreamGeneratorTest, DefaultHeaderBytes)
{
    const Bytes expected{0x3E, 0x40, 0x0A, 0x41, 0x42, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x01, 0x2C, // identity
                         0x3E, 0x41, 0x02, 0x01, 0xF4,                                                 // 500/s
                         0x3E, 0x42, 0x01, 0x0C,                                                       // 12 bits
                         0x3E, 0x44, 0x02, 0x09, 0x60,                                                 // range 2400
                         0x3E, 0x45, 0x03, 0x00, 0xF0, 0x01,                                           // gain 240/1
                         0x3E, 0x46, 0x01, 0xC8};                                                      // battery 200
    EXPECT_EQ(AmplifierStreamGenerator().header(), expected);
}

// A flat 0 µV signal, first bytes and size of one package per format.
TEST(AmplifierStreamGeneratorTest, PackageBytesPerFormat)
{
    struct Case
    {
        AmplifierPackageFormat format;
        Bytes start;
        size_t size;
    };
    const Case cases[] = {
        {AmplifierPackageFormat::Old, {'Z', 'K', 'D', 'O', 'R', 'I', 'M', 0, 0x00, 0x41, 0x80, 0x00}, 8 + 180},
        {AmplifierPackageFormat::Packed12, {'Z', 'K', 'J', 'W', 0x41, 0, 0x00, 0x00, 0x88}, 6 + 480},
        {AmplifierPackageFormat::EightBit, {'Z', 'K', 'J', 'W', 0x41, 0, 0x00, 0x80, 0x80}, 6 + 321},
        // Set 0 absolute codes for mid-scale, then one-byte zero deltas.
        {AmplifierPackageFormat::Compressed, {'Z', 'K', 'J', 'W', 0x41, 0, 0xF8, 0x00, 0xF8}, 6 + 16 + 39 * 8},
    };
    for (const auto& c : cases) {
        AmplifierStreamSettings settings;
        settings.format = c.format;
        AmplifierStreamGenerator generator(settings);
        generator.setLeadStatus(0x41);
        const Bytes package = generator.packages(1);
        ASSERT_EQ(package.size(), c.size);
        EXPECT_EQ(head(package, c.start.size()), c.start);
        EXPECT_EQ(generator.packages(1)[c.format == AmplifierPackageFormat::Old ? 7 : 5], 1) << "index";
    }
}

TEST(AmplifierStreamGeneratorTest, LeadsBecomeChannelsThatTheWilsonStepTurnsBack)
{
    // I 150, II 50, V1 -6: b = -50, a = 100, and the terminal (a + b) / 3 = 16 is added back.
    const auto channels = AmplifierStreamGenerator::channelsFromLeads(150, 50, {-6, 0, 1, 2, 3, 4});
    EXPECT_EQ(channels, (std::array<int, 8>{100, 10, 16, 17, 18, 19, 20, -50}));
}

TEST(AmplifierStreamGeneratorTest, CountsAreClampedToTheConverter)
{
    AmplifierStreamGenerator generator; // 12 bits, 10000/2048 µV per count
    EXPECT_EQ(generator.countsFor(0), 2048);
    EXPECT_EQ(generator.countsFor(1000), 2048 + 205);
    EXPECT_EQ(generator.countsFor(-1000000), 0);
    EXPECT_EQ(generator.countsFor(1000000), 4095);
}

} // namespace
} // namespace corvana
