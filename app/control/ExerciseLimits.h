#pragma once

#include "app/control/zkDeviceTargetObject.h"

#include <QString>

namespace corvana {

// The highest set points an exercise device model takes. Every set point is bounded by them
// before it leaves for the device: nothing below zero, nothing above the model's maximum, and
// a value that is no number becomes zero.
struct ExerciseLimits
{
    float maxSpeedKmh = 0.0f;
    float maxGradePercent = 0.0f;
    float maxPowerW = 0.0f;

    // Limits of the model of that name.
    static ExerciseLimits forModel(const QString& name);

    float speed(float kmh) const { return bounded(kmh, maxSpeedKmh); }
    float grade(float percent) const { return bounded(percent, maxGradePercent); }
    float power(float watts) const { return bounded(watts, maxPowerW); }
    zkDeviceTargetObject bound(zkDeviceTargetObject point) const;

private:
    static float bounded(float value, float max);
};

} // namespace corvana
