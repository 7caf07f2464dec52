#pragma once

#include "app/records/NSSpeedObject.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>

namespace corvana {

// The per-second values of a test's recording files that a stage and the results read: heart
// rate, SpO2, device values and the ST of one second of a phase (type 0 the working files, 3 the exercise phase).
// The data manager of the recording files answers these.
class RecordedValues
{
public:
    virtual ~RecordedValues() = default;
    // The range of a recorded heart rate (0: none counted) and SpO2 (0: none reported). No
    // rate counted here is faster: the beat detector takes no beat within 0.2 s of the last,
    // the amplifier's and the demo's rates stop at 400 /min.
    static constexpr int kMaxHeartRate = 400;
    static constexpr int kMaxSpO2 = 100;
    virtual uint16_t loadHRFor(float second, int type) const = 0;
    virtual uint16_t loadSpO2For(float second, int type) const = 0;
    // The twelve ST levels in µV, lead order; nothing when the second's block cannot be read.
    virtual std::optional<std::array<int16_t, 12>> loadSTAt(float second, int type) const = 0;
    // The twelve ST slopes in mV/s, lead order; nothing when the second's block cannot be read.
    virtual std::optional<std::array<float, 12>> loadSTSlopesAt(float second, int type) const = 0;
    // The device values of second s; nothing when none were recorded.
    virtual std::optional<NSSpeedObject> loadSpeedFor(float second, int type) const = 0;
    // Stored durations and recorded seconds may part a little: a last second cut short, a
    // file trimmed to the newest seconds.
    static constexpr double kSlackFactor = 1.1;
    static constexpr double kSlackSeconds = 120.0;

    // The seconds the phase's per-second values reach.
    virtual float recordedSeconds(int type) const = 0;
    // Whether the phase's recording gives a single second: not so where it could not be read.
    bool holdsAnySecond(int type) const { return recordedSeconds(type) > 0.0f; }

    // The seconds a reader walks of a phase whose stored durations give it `stated` seconds:
    // those, but no more than its recording can account for, since a stored duration may say
    // anything. 0 for no number.
    float readableSeconds(float stated, int type) const
    {
        const double reach = double(recordedSeconds(type)) * kSlackFactor + kSlackSeconds;
        return stated > 0.0f ? float(std::min(double(stated), reach)) : 0.0f;
    }
};

} // namespace corvana
