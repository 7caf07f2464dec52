#pragma once

#include <cstdint>
#include <optional>

namespace corvana {

// Where ST is measured after the J point, and the predicted maximum and target heart rates,
// from the measurement settings. Plain values; the measurement section makes them from
// what it shows.
struct MeasureSettings
{
    static constexpr int kWHO = 1;
    static constexpr int kAHA = 2;

    float thresholdHR = 90;  // bpm: at or below it the "less" offset applies
    float lessThanThreshold = 40; // ms after J
    float moreThanThreshold = 40; // ms after J
    int formula = kWHO;
    float targetPercent = 80;

    // Whole milliseconds after J for the current heart rate.
    int16_t jOffsetMsForHeartRate(float heartRate) const;
    // 220 - age (WHO), or the AHA line from 160 at 25 years to 115 at 75. A negative age is
    // an unknown birthday: no prediction.
    std::optional<float> maxHRWithAge(int64_t age) const;
    std::optional<float> targetHRWithAge(int64_t age) const;
};

} // namespace corvana
