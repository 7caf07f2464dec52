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
    if (rows.isEmpty() || rows.size() > kMaxStageCount
        || (kind == ProtocolKind::Pretest && rows.size() != kPretestRowCount))
        return false;
    for (int position = 0; position < rows.size(); ++position) {
        if (!rows[position] || !isValidRow(*rows[position], kind, type, position))
            return false;
    }
    return true;
}

bool ProtocolRules::isValidRow(const ZKStressProtocolElement& row, ProtocolKind kind, DeviceType type,
                               int position)
{
    if (!isValidDuration(row.second) || row.toTarget < 0)
        return false;
    if (kind == ProtocolKind::Pretest
        && (row.saving < 0 || (position == 0 && row.second > kMaxRestingViewingSeconds)))
        return false;
    if (type == DeviceType::Ergometer)
        return isWithin(row.kmh_or_w, kMaxErgometerPowerW);
    return isWithin(row.kmh_or_w, kMaxTreadmillSpeedKmh) && isWithin(row.grade, kMaxTreadmillGradePercent);
}

bool ProtocolRules::isWithin(float value, float maximum)
{
    // Typed text may read as NaN or infinity; neither is a load.
    return std::isfinite(value) && value >= 0.0f && value <= maximum;
}

} // namespace corvana
