#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <vector>

namespace corvana {

// The hex-text helpers the drivers build their frames with and read replies back with.
class BinaryDecimalHex
{
public:
    // Four binary digits per hex digit, upper-cased first; other characters add nothing.
    static QString getBinaryByHex(const QString& hex);
    // Sum of 2^i over every "1", i counted from the right; every other character counts 0.
    static int64_t getDecimalByBinary(const QString& binary);
    // The value of a hex text, skipping characters that are not hex digits.
    static int64_t getDecimalToHex(const QString& hex);
    // Groups of four binary digits to upper-case hex digits; an incomplete or foreign group adds nothing.
    static QString BinaryToHex(const QString& binary);
    // The bytes as UTF-8 text, for showing or logging: a byte that is not part of valid UTF-8
    // reads U+FFFD and costs only itself. (Drivers read replies as bytes, not as this text.)
    static QString getDataForString(const QByteArray& bytes);
    // Two lower-case hex digits per byte, no separators.
    static QString hexStringFromData(const QByteArray& bytes);
    // One byte as two upper-case hex digits, as the drivers write frame fields.
    static QString hexByte(uint8_t byte);
    // Hex text to bytes, two digits a byte (the first chunk one digit when the length is odd);
    // none for empty text. A chunk without a readable hex digit gives the byte 00.
    static std::optional<QByteArray> convertHexStrToData(const QString& hex);

    // CRC-16/ARC over the low byte of each value: {low byte, high byte}, two lower-case hex digits each.
    static QStringList crc16HexBytes(const std::vector<uint16_t>& bytes);
    // One byte more into a running CRC-16/ARC (start at 0), for scanning received bytes.
    static uint16_t crc16Step(uint16_t crc, uint8_t byte);

    // The Unicode scalar value of the first character; 0 for empty text.
    static int ascii(const QString& text);
};

} // namespace corvana
