#pragma once

#include <QString>

namespace corvana {

// The texts and values a blood-pressure result and a high-pressure event share.
class BloodPressureText
{
public:
    // Heart rate × systolic; a heart rate of exactly 0 counts as 80 beats per minute.
    static float ratePressureProduct(float heartRate, float systolic);
    // "sys/dia", or "--/--" unless both are above 0.
    static QString pressure(float systolic, float diastolic);
};

} // namespace corvana
