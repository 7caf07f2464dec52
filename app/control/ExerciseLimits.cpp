#include "app/control/ExerciseLimits.h"

#include "devices/StressECGDeviceManager.h"
#include "devices/drivers/TM_400V2.h"
#include "devices/drivers/TrackMaster.h"

#include <algorithm>

namespace corvana {

namespace {

// Clinical treadmills stop at 25 % grade; the speed is what the model's frames carry.
constexpr float kTreadmillMaxGradePercent = 25.0f;
// Three ASCII digits of whole watts, as the ergometers take their braking power.
constexpr float kErgometerMaxPowerW = 999.0f;

} // namespace

ExerciseLimits ExerciseLimits::forModel(const QString& name)
{
    const auto kind = StressECGDeviceManager::typeOfDeviceName(name);
    // No device is driven then (only the demo echoes): the widest limits of any model.
    if (!kind)
        return {.maxSpeedKmh = TM_400V2::kMaxSpeedKmh, .maxGradePercent = kTreadmillMaxGradePercent,
                .maxPowerW = kErgometerMaxPowerW};
    if (*kind == StressDeviceType::Ergometer)
        return {.maxPowerW = kErgometerMaxPowerW};
    const float maxSpeed = name == QLatin1String("TrackMaster") ? TrackMaster::kMaxSpeedKmh : TM_400V2::kMaxSpeedKmh;
    return {.maxSpeedKmh = maxSpeed, .maxGradePercent = kTreadmillMaxGradePercent};
}

zkDeviceTargetObject ExerciseLimits::bound(zkDeviceTargetObject point) const
{
    point.targetSpeed = speed(point.targetSpeed);
    point.targetGrade = grade(point.targetGrade);
    point.targetPower = power(point.targetPower);
    return point;
}

float ExerciseLimits::bounded(float value, float max)
{
    // Written so that NaN fails the test and becomes zero.
    if (!(value > 0.0f))
        return 0.0f;
    return std::min(value, max);
}

} // namespace corvana
