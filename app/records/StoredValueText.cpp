#include "app/records/StoredValueText.h"

#include "app/records/NSSpeedObject.h"
#include "app/records/RecordedValues.h"
#include "ecgtools/util/DecimalText.h"

namespace corvana {

QString StoredValueText::clock(double seconds, const char* format)
{
    if (!within(seconds, 0.0, kLongestSeconds))
        return kOutOfRange;
    const long whole = long(seconds);
    return QString::asprintf(format, whole / 60, whole % 60);
}

QString StoredValueText::number(double value, double lowest, double highest, int decimals, const QString& unit)
{
    return within(value, lowest, highest) ? QString::number(value, 'f', decimals) + unit : kOutOfRange;
}

QString StoredValueText::signedNumber(double value, double limit, int decimals)
{
    return within(value, -limit, limit) ? DecimalText::of(value, decimals) : kOutOfRange;
}

QString StoredValueText::heartRate(double bpm, const QString& unit)
{
    return number(bpm, 1.0, RecordedValues::kMaxHeartRate, 0, unit);
}

QString StoredValueText::treadmillValue(double value, int decimals, const QString& unit)
{
    return number(value, 0.0, NSSpeedObject::kMaxTreadmillValue, decimals, unit);
}

QString StoredValueText::ergometerValue(double value, int decimals, const QString& unit)
{
    return number(value, 0.0, NSSpeedObject::kMaxErgometerValue, decimals, unit);
}

} // namespace corvana
