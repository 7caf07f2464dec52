#include "devices/BinaryDecimalHex.h"

#include <gtest/gtest.h>

namespace corvana {

namespace {

TEST(BinaryDecimalHex, HexTextToBytes)
{
    struct Case
    {
        const char* text;
        QByteArray expected;
    } cases[] = {
        {"a", QByteArray("\x0a", 1)},
        {"ABC", QByteArray("\x0a\xbc", 2)},
        {"0aff", QByteArray("\x0a\xff", 2)},
        {"0201", QByteArray("\x02\x01", 2)},
        {"02 01", QByteArray("\x00\x02\x01", 3)}, // odd length: "0", "2 " (the blank ends it), "01"
        {"zz", QByteArray("\x00", 1)},            // no readable digit reads as 00
    };
    for (const Case& c : cases) {
        const auto data = BinaryDecimalHex::convertHexStrToData(QString::fromLatin1(c.text));
        ASSERT_TRUE(data.has_value()) << c.text;
        EXPECT_EQ(data->toHex(' '), c.expected.toHex(' ')) << c.text;
    }
    EXPECT_FALSE(BinaryDecimalHex::convertHexStrToData({}).has_value());
}

TEST(BinaryDecimalHex, BytesToLowerCaseHexText)
{
    EXPECT_EQ(BinaryDecimalHex::hexStringFromData(QByteArray("\x0a\xff", 2)), "0aff");
    EXPECT_EQ(BinaryDecimalHex::hexStringFromData({}), "");
}

TEST(BinaryDecimalHex, FrameFieldAsUpperCaseHex)
{
    EXPECT_EQ(BinaryDecimalHex::hexByte(0x0a), "0A");
    EXPECT_EQ(BinaryDecimalHex::hexByte(0x00), "00");
    EXPECT_EQ(BinaryDecimalHex::hexByte(0xbc), "BC");
}

TEST(BinaryDecimalHex, HexBinaryAndDecimal)
{
    EXPECT_EQ(BinaryDecimalHex::getBinaryByHex("1f"), "00011111");
    EXPECT_EQ(BinaryDecimalHex::getBinaryByHex("g1"), "0001");
    EXPECT_EQ(BinaryDecimalHex::getBinaryByHex(""), "");
    EXPECT_EQ(BinaryDecimalHex::getDecimalByBinary("0101"), 5);
    EXPECT_EQ(BinaryDecimalHex::getDecimalByBinary("abc"), 0);
    EXPECT_EQ(BinaryDecimalHex::getDecimalByBinary(""), 0);
    EXPECT_EQ(BinaryDecimalHex::getDecimalToHex("1f"), 31);
    EXPECT_EQ(BinaryDecimalHex::getDecimalToHex("1g"), 1);
    EXPECT_EQ(BinaryDecimalHex::getDecimalToHex("FFFF"), 65535);
    EXPECT_EQ(BinaryDecimalHex::BinaryToHex("00011111"), "1F");
}

TEST(BinaryDecimalHex, Utf8TextOfBytes)
{
    EXPECT_EQ(BinaryDecimalHex::getDataForString("INITR\n\r"), QString("INITR\n\r"));
    EXPECT_EQ(BinaryDecimalHex::getDataForString(QString::fromUtf8("°").toUtf8()), QString::fromUtf8("°"));
    // A byte that is no UTF-8 costs only itself; the text around it stays (it used to lose all).
    EXPECT_EQ(BinaryDecimalHex::getDataForString(QByteArray("\xff\xfe", 2)), QString(2, QChar::ReplacementCharacter));
    EXPECT_EQ(BinaryDecimalHex::getDataForString("E9\xff" "9\n\r0097%"),
              QString("E9") + QChar::ReplacementCharacter + QString("9\n\r0097%"));
    EXPECT_EQ(BinaryDecimalHex::getDataForString("\xc2\xb0\xc2"), QString::fromUtf8("°") + QChar::ReplacementCharacter);
}

TEST(BinaryDecimalHex, Crc16ArcLowByteFirst)
{
    struct Case
    {
        std::vector<uint16_t> bytes;
        const char* low;
        const char* high;
    } cases[] = {
        {{0x02, 0x01, 0x00}, "a0", "50"},
        {{}, "00", "00"},
        {{0x02, 0x08, 0x00}, "a6", "00"},
        {{0x02, 0x0A, 0x00}, "a7", "60"},
        {{0x02, 0x05, 0x02, 0x00, 0x32}, "59", "19"},
        {{0x02, 0x07, 0x02, 0x00, 0x19}, "18", "be"},
        {{0x02, 0x08, 0x80, 0x02, 0x00, 0x32}, "e9", "f6"},
        {{0x102, 0x201, 0x300}, "a0", "50"}, // only the low byte of each value counts
    };
    for (const Case& c : cases) {
        const QStringList crc = BinaryDecimalHex::crc16HexBytes(c.bytes);
        EXPECT_EQ(crc, QStringList({c.low, c.high}));
    }
}

TEST(BinaryDecimalHex, AsciiOfFirstCharacter)
{
    EXPECT_EQ(BinaryDecimalHex::ascii(""), 0);
    EXPECT_EQ(BinaryDecimalHex::ascii("A"), 65);
    EXPECT_EQ(BinaryDecimalHex::ascii(QString::fromUtf8("°C")), 0xB0);
}

} // namespace

} // namespace corvana
