#include "app/settings/MeasureSettings.h"

namespace corvana {

namespace {

constexpr float kWhoBase = 220;
constexpr int64_t kAhaYoungAge = 25;
constexpr int64_t kAhaOldAge = 75;
constexpr float kAhaYoungMax = 160;
constexpr float kAhaOldMax = 115;
constexpr float kAhaSlopeDrop = 45; // bpm over the 50 years from 25 to 75
constexpr float kAhaSlopeYears = 50;

} // namespace

int16_t MeasureSettings::jOffsetMsForHeartRate(float heartRate) const
{
    return static_cast<int16_t>(thresholdHR >= heartRate ? lessThanThreshold : moreThanThreshold);
}

std::optional<float> MeasureSettings::maxHRWithAge(int64_t age) const
{
    if (age < 0)
        return std::nullopt;
    if (formula == kWHO)
        return kWhoBase - static_cast<float>(age);
    if (age < kAhaYoungAge)
        return kAhaYoungMax;
    if (age > kAhaOldAge)
        return kAhaOldMax;
    return kAhaYoungMax + static_cast<float>(age - kAhaYoungAge) * -kAhaSlopeDrop / kAhaSlopeYears;
}

std::optional<float> MeasureSettings::targetHRWithAge(int64_t age) const
{
    const std::optional<float> max = maxHRWithAge(age);
    if (!max)
        return std::nullopt;
    return targetPercent * *max / 100;
}

} // namespace corvana
