#include "devices/BinaryDecimalHex.h"

#include <cmath>

namespace corvana {

namespace {

constexpr uint16_t kCrc16ArcPolynomial = 0xA001; // reflected 0x8005

int hexDigitValue(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    return -1;
}

// As a text scanner reads a hex number: leading blanks skipped, digits up to the first other character.
uint8_t scanHexByte(QStringView chunk)
{
    qsizetype i = 0;
    while (i < chunk.size() && chunk[i].isSpace())
        ++i;
    unsigned value = 0;
    for (; i < chunk.size() && hexDigitValue(chunk[i]) >= 0; ++i)
        value = (value << 4) | unsigned(hexDigitValue(chunk[i]));
    return static_cast<uint8_t>(value & 0xFF);
}

} // namespace

QString BinaryDecimalHex::getBinaryByHex(const QString& hex)
{
    QString bits;
    for (QChar c : hex) {
        const int v = hexDigitValue(c);
        if (v >= 0)
            bits += QString::number(v, 2).rightJustified(4, u'0');
    }
    return bits;
}

int64_t BinaryDecimalHex::getDecimalByBinary(const QString& binary)
{
    double sum = 0.0;
    const qsizetype n = binary.size();
    for (qsizetype i = 0; i < n; ++i) {
        if (binary[n - 1 - i] == u'1')
            sum += std::ldexp(1.0, int(i));
    }
    return static_cast<int64_t>(sum);
}

int64_t BinaryDecimalHex::getDecimalToHex(const QString& hex)
{
    return getDecimalByBinary(getBinaryByHex(hex));
}

QString BinaryDecimalHex::BinaryToHex(const QString& binary)
{
    QString hex;
    for (qsizetype i = 0; i + 4 <= binary.size(); i += 4) {
        const QStringView group = QStringView(binary).mid(i, 4);
        bool ok = true;
        int value = 0;
        for (QChar c : group) {
            ok = ok && (c == u'0' || c == u'1');
            value = value * 2 + (c == u'1');
        }
        if (ok)
            hex += QString::number(value, 16).toUpper();
    }
    return hex;
}

QString BinaryDecimalHex::getDataForString(const QByteArray& bytes)
{
    return QString::fromUtf8(bytes);
}

QString BinaryDecimalHex::hexStringFromData(const QByteArray& bytes)
{
    return QString::fromLatin1(bytes.toHex());
}

QString BinaryDecimalHex::hexByte(uint8_t byte)
{
    return QStringLiteral("%1").arg(byte, 2, 16, QLatin1Char('0')).toUpper();
}

std::optional<QByteArray> BinaryDecimalHex::convertHexStrToData(const QString& hex)
{
    if (hex.isEmpty())
        return std::nullopt;
    QByteArray bytes;
    qsizetype chunk = hex.size() % 2 == 1 ? 1 : 2;
    for (qsizetype at = 0; at < hex.size(); at += chunk, chunk = 2)
        bytes.append(char(scanHexByte(QStringView(hex).mid(at, chunk))));
    return bytes;
}

uint16_t BinaryDecimalHex::crc16Step(uint16_t crc, uint8_t byte)
{
    crc ^= byte;
    for (int bit = 0; bit < 8; ++bit)
        crc = (crc & 1) ? uint16_t((crc >> 1) ^ kCrc16ArcPolynomial) : uint16_t(crc >> 1);
    return crc;
}

QStringList BinaryDecimalHex::crc16HexBytes(const std::vector<uint16_t>& bytes)
{
    uint16_t crc = 0;
    for (uint16_t value : bytes)
        crc = crc16Step(crc, uint8_t(value & 0xFF));
    const QString text = QString::number(crc, 16).rightJustified(4, u'0');
    return {text.mid(2, 2), text.mid(0, 2)};
}

int BinaryDecimalHex::ascii(const QString& text)
{
    if (text.isEmpty())
        return 0;
    return int(text.toUcs4().front());
}

} // namespace corvana
