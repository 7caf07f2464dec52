#pragma once

#include <QString>

namespace corvana {

// The texts and values a blood-pressure result and a high-pressure event share.
class BloodPressureText
{
public:
    // Heart rate × systolic; a heart rate of exactly 0 counts as 80 beats per minute.
    static float ratePressureProduct(float heartRate, float systolic);
    // Whether the pair is a measured pressure: both above 0.
    static bool isReading(float systolic, float diastolic) { return systolic > 0 && diastolic > 0; }
    // "sys/dia", or "--/--" unless both are above 0; a value no monitor gives prints "--".
    static QString pressure(float systolic, float diastolic);
    // One pressure, whole; "--" for one no monitor gives.
    static QString mmHg(double value);
    // Heart rate × systolic, whole, with the unit; "--" alone unless both are ones a test can have.
    static QString product(double heartRate, double systolic, const QString& unit = {});
};

} // namespace corvana
