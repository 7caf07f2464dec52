#include "app/records/BloodPressureText.h"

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
    if (systolic > 0 && diastolic > 0)
        return QString::asprintf("%.0f/%.0f", double(systolic), double(diastolic));
    return QStringLiteral("--/--");
}

} // namespace corvana
