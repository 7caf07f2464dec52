#include "protocolui/StageText.h"

#include <QRegularExpression>
#include <QStringList>

#include <charconv>
#include <cmath>

namespace corvana {

namespace {

constexpr int kSecondsPerMinute = 60;

std::optional<int> wholeNumber(const QString& text)
{
    static const QRegularExpression kWhole(QStringLiteral("^[+-]?[0-9]+$"));
    if (!kWhole.match(text).hasMatch())
        return std::nullopt;
    bool ok = false;
    const int value = text.toInt(&ok);
    return ok ? std::optional<int>(value) : std::nullopt;
}

} // namespace

const QString StageText::kNoTime = QStringLiteral("--:--");

QString StageText::secondsToTimeText(const QString& seconds)
{
    return secondsToTimeText(seconds.toInt());
}

QString StageText::secondsToTimeText(int seconds)
{
    if (seconds < 0)
        return kNoTime;
    const int minutes = seconds / kSecondsPerMinute;
    const int rest = seconds % kSecondsPerMinute;
    return (minutes == 0 ? QStringLiteral("00") : QString::number(minutes)) + QLatin1Char(':')
        + QStringLiteral("%1").arg(rest, 2, 10, QLatin1Char('0'));
}

int StageText::timeTextToSeconds(const QString& text)
{
    if (text == kNoTime)
        return -1;
    const QStringList parts = text.split(QLatin1Char(':'));
    const auto minutes = wholeNumber(parts.first());
    const auto seconds = wholeNumber(parts.last());
    return minutes && seconds ? *minutes * kSecondsPerMinute + *seconds : 0;
}

QString StageText::shortestFloat(float value)
{
    char buffer[64];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed).ptr;
    QString text = QString::fromLatin1(buffer, int(end - buffer));
    if (!text.contains(QLatin1Char('.')) && std::isfinite(value))
        text += QStringLiteral(".0");
    return text;
}

std::optional<float> StageText::readFloat(const QString& text)
{
    const QByteArray bytes = text.toLatin1();
    float value = 0;
    const auto [end, error] = std::from_chars(bytes.constData(), bytes.constData() + bytes.size(), value);
    if (bytes.isEmpty() || error != std::errc() || end != bytes.constData() + bytes.size())
        return std::nullopt;
    return value;
}

} // namespace corvana
