#pragma once

#include "app/control/zkDeviceTargetObject.h"

#include <vector>

namespace corvana {

// The set points of one load order, due at seconds from the order (the `date` of each point is
// that offset). The arithmetic is single precision on purpose: 1.7 to 2.5 km/h in 0.1 km/h
// steps is 7 points, as the device has always been ordered.
class DeviceRamp
{
public:
    DeviceRamp() = delete;

    // Below this span an order goes to its target at once: a ramp needs at least two seconds
    // to hold a step, and an order in between must not be lost.
    static constexpr float kOnceBelowSeconds = 2.0f;

    static bool goesAtOnce(float seconds) { return !(seconds >= kOnceBelowSeconds); }

    // From (startSpeed, startGrade) to (speed, grade) in `seconds` with the given step sizes;
    // empty when both differences are below one step.
    static std::vector<zkDeviceTargetObject> treadmill(float startSpeed, float startGrade, float speed, float grade,
                                                       float seconds, float speedStep, float gradeStep);
    // From startPower to power in `seconds`, one point a second.
    static std::vector<zkDeviceTargetObject> ergometer(float startPower, float power, float seconds);
};

} // namespace corvana
