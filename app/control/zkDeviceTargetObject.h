#pragma once

namespace corvana {

// One set point of the device schedule: a treadmill's speed (km/h) and grade (%), or an
// ergometer's power (W), due from `date` (seconds on the loop's clock).
struct zkDeviceTargetObject
{
    float targetSpeed = 0.0f;
    float targetGrade = 0.0f;
    float targetPower = 0.0f;
    double date = 0.0;

    bool operator==(const zkDeviceTargetObject&) const = default;
};

} // namespace corvana
