#include "protocolui/ProtocolInfoLine.h"

#include "protocolui/StageText.h"

namespace corvana {

namespace {

constexpr float kRestingOxygen = 3.5f; // ml O2 per kg and minute, one MET
constexpr float kWalkingLimitKmh = 8.0f;
constexpr float kCyclingOxygenPerWatt = 12.0f; // ml O2 per minute and watt
constexpr int kSecondsPerMinute = 60;

} // namespace

float ProtocolInfoLine::maxMETs(const ProtocolSummary& summary, DeviceType type, float weightKg)
{
    if (type == DeviceType::Treadmill) {
        const float metresPerMinute = summary.maxLoad * 1000.0f / 60.0f;
        const bool walking = summary.maxLoad <= kWalkingLimitKmh;
        const float horizontal = walking ? 0.1f : 0.2f;
        const float vertical = walking ? 0.018f : 0.009f;
        return (metresPerMinute * (horizontal + vertical * summary.maxGrade) + kRestingOxygen) / kRestingOxygen;
    }
    // Without a body weight there is no estimate.
    if (weightKg <= 0.0f)
        return 0.0f;
    const float n = summary.maxLoad * kCyclingOxygenPerWatt / (weightKg * kRestingOxygen);
    return n == 0.0f ? 0.0f : n + 1.0f;
}

QString ProtocolInfoLine::metsText(float mets)
{
    const QString text = QString::asprintf("%.1f", double(mets));
    return text == QLatin1String("0.0") ? QStringLiteral("0") : text;
}

QString ProtocolInfoLine::text(const ProtocolSummary& summary, DeviceType type, float weightKg)
{
    QString line = QStringLiteral("Max.METs:") + metsText(maxMETs(summary, type, weightKg)) + QStringLiteral(", ")
        + StageText::shortestFloat(summary.maxLoad);
    if (type == DeviceType::Treadmill)
        line += QStringLiteral("km/h, ") + StageText::shortestFloat(summary.maxGrade) + QStringLiteral("grade, ");
    else
        line += QStringLiteral("W, ");
    return line + QString::number(summary.stageCount) + QStringLiteral("stages, ")
        + QString::number(summary.totalSeconds / kSecondsPerMinute) + QStringLiteral("min");
}

} // namespace corvana
