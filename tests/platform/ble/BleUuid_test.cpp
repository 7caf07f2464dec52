/*
 * Checks that UUID text and QBluetoothUuid convert into each other without loss, for 16-bit and
 * 128-bit UUIDs, by running one parameterized test over a table of pairs.
 */
#include "platform/ble/BleUuid.h"

#include <gtest/gtest.h>

namespace corvana {
namespace {

struct UuidCase {
    const char* label;
    const char* text;
    QBluetoothUuid uuid;
};

// GoogleTest finds this by argument-dependent lookup and prints the label in place of the raw
// bytes of the struct.
void PrintTo(const UuidCase& c, std::ostream* os)
{
    *os << c.label;
}

class BleUuidTest : public ::testing::TestWithParam<UuidCase> { };

TEST_P(BleUuidTest, TextAndUuidRoundTrip)
{
    EXPECT_EQ(bleUuidString(GetParam().uuid), GetParam().text);
    EXPECT_EQ(bleUuidFromString(GetParam().text), GetParam().uuid);
}

// Labels become part of the test names, so they must be unique and hold only letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(
    ShortAndLong, BleUuidTest,
    ::testing::Values(UuidCase {"Amplifier", "FEFB", QBluetoothUuid(quint16(0xFEFB))},
                      UuidCase {"HeartRate", "180D", QBluetoothUuid(quint16(0x180D))},
                      UuidCase {"AmplifierCommand", "00000001-0000-1000-8000-008025000000",
                                QBluetoothUuid(QUuid::fromString(QStringLiteral("{00000001-0000-1000-8000-008025000000}")))},
                      UuidCase {"NordicUart", "6E400001-B5A3-F393-E0A9-E50E24DCCA9E",
                                QBluetoothUuid(QUuid::fromString(QStringLiteral("6e400001-b5a3-f393-e0a9-e50e24dcca9e")))}),
    [](const ::testing::TestParamInfo<UuidCase>& info) { return std::string(info.param.label); });

} // namespace
} // namespace corvana
