#include "devices/drivers/MEDXINGPort.h"

#include "devices/BinaryDecimalHex.h"

namespace corvana {

namespace {

constexpr int64_t kMaxSpO2Percent = 100;
constexpr float kNoReading = -1.0f;

} // namespace

const QString MEDXINGPort::kOutOfRange = QStringLiteral("范围越界");

QString MEDXINGPort::subTextFrom(const QString& text, qsizetype start, qsizetype end)
{
    start = std::max<qsizetype>(start, 0);
    if (text.size() <= start)
        return kOutOfRange;
    end = std::min(end, text.size() - 1);
    return text.mid(start, end - start + 1);
}

QString MEDXINGPort::subTextFrom(const QString& text, qsizetype start)
{
    return text.size() <= start ? QString() : text.mid(start);
}

int64_t MEDXINGPort::integerFromHexText(const QString& text)
{
    int64_t value = 0;
    for (char c : text.toUpper().toUtf8())
        value = value * 16 + (uchar(c) < 'A' ? uchar(c) - 48 : uchar(c) - 55);
    return value;
}

QString MEDXINGPort::befoSpO2Value() const
{
    std::scoped_lock lock(mutex_);
    return befoSpO2Value_;
}

void MEDXINGPort::setSerialPort(std::shared_ptr<corvana::SerialPort> port)
{
    listenToSerialPort(std::move(port));
}

void MEDXINGPort::handleReceivedData(const QByteArray& data)
{
    parseSpO2HexString(BinaryDecimalHex::hexStringFromData(data));
}

void MEDXINGPort::parseSpO2HexString(const QString& hex)
{
    if (subTextFrom(hex, 8, 11) != QLatin1String("2595"))
        return;
    const QString piece = subTextFrom(hex, 16, 17);
    if (!takeNewValue(piece))
        return;
    const int64_t value = piece == kOutOfRange ? kMaxSpO2Percent + 1 : integerFromHexText(piece);
    const float spo2 = value > kMaxSpO2Percent ? kNoReading : float(value);
    report([spo2](ZKStressPortDelegate& d) { d.onReceivedSpO2WithSpO2(spo2, 1); });
}

void MEDXINGPort::reportNoReading()
{
    if (takeNewValue(kOutOfRange))
        report([](ZKStressPortDelegate& d) { d.onReceivedSpO2WithSpO2(kNoReading, 1); });
}

bool MEDXINGPort::takeNewValue(const QString& piece)
{
    std::scoped_lock lock(mutex_);
    if (piece == befoSpO2Value_)
        return false;
    befoSpO2Value_ = piece;
    return true;
}

} // namespace corvana
