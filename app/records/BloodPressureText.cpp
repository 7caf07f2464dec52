#include "app/records/BloodPressureText.h"

#include "app/records/RecordedValues.h"
#include "app/records/StoredValueText.h"

namespace corvana {

namespace {

constexpr float kAssumedHeartRate = 80.0f;

} // namespace

float BloodPressureText::ratePressureProduct(float heartRate, float systolic)
{
    return (heartRate == 0.0f ? kAssumedHeartRate : heartRate) * systolic;
}

QString BloodPressureText::pressure(float systolic, float diastolic)
{
    if (isReading(systolic, diastolic))
        return mmHg(systolic) + QLatin1Char('/') + mmHg(diastolic);
    return QStringLiteral("--/--");
}

QString BloodPressureText::mmHg(double value)
{
    return StoredValueText::pressureWithin(value) ? QString::asprintf("%.0f", value) : StoredValueText::kOutOfRange;
}

QString BloodPressureText::product(double heartRate, double systolic, const QString& unit)
{
    if (!StoredValueText::within(heartRate, 0.0, RecordedValues::kMaxHeartRate) || !StoredValueText::pressureWithin(systolic))
        return StoredValueText::kOutOfRange;
    return QString::asprintf("%.0f", heartRate * systolic) + unit;
}

} // namespace corvana
