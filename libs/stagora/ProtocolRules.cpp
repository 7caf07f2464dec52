#include "libs/stagora/ProtocolRules.h"

#include <cmath>

namespace corvana {

bool ProtocolRules::isValidName(const QString& name)
{
    return !name.trimmed().isEmpty() && name.size() <= kMaxNameLength;
}

bool ProtocolRules::isValidDuration(int seconds)
{
    return seconds > 0 && seconds <= kMaxStageSeconds;
}

bool ProtocolRules::areValidRows(const ProtocolElements& rows, ProtocolKind kind, DeviceType type)
{
    return faultOf(rows, kind, type).isEmpty();
}

QString ProtocolRules::faultOf(const ProtocolElements& rows, ProtocolKind kind, DeviceType type)
{
    if (rows.isEmpty())
        return QStringLiteral("no stages");
    if (rows.size() > kMaxStageCount)
        return QStringLiteral("more than %1 stages").arg(kMaxStageCount);
    if (kind == ProtocolKind::Pretest && rows.size() != kPretestRowCount)
        return QStringLiteral("not %1 pre-test phases").arg(kPretestRowCount);
    for (int position = 0; position < rows.size(); ++position) {
        const QString fault = rows[position] ? rowFault(*rows[position], kind, type, position)
                                             : QStringLiteral("stage %1 missing").arg(position + 1);
        if (!fault.isEmpty())
            return fault;
    }
    return {};
}

QString ProtocolRules::rowFault(const ZKStressProtocolElement& row, ProtocolKind kind, DeviceType type, int position)
{
    const auto in = [position](const char* what) {
        return QStringLiteral("%1 in stage %2").arg(QLatin1String(what)).arg(position + 1);
    };
    if (!isValidDuration(row.second))
        return in("bad duration");
    if (row.toTarget < 0)
        return in("negative time to target");
    if (kind == ProtocolKind::Pretest
        && (row.saving < 0 || (position == 0 && row.second > kMaxRestingViewingSeconds)))
        return in("bad recording time");
    const bool loadKept = type == DeviceType::Ergometer
        ? isWithin(row.kmh_or_w, kMaxErgometerPowerW)
        : isWithin(row.kmh_or_w, kMaxTreadmillSpeedKmh) && isWithin(row.grade, kMaxTreadmillGradePercent);
    return loadKept ? QString() : in("bad load");
}

bool ProtocolRules::isWithin(float value, float maximum)
{
    // Typed text may read as NaN or infinity; neither is a load.
    return std::isfinite(value) && value >= 0.0f && value <= maximum;
}

} // namespace corvana
