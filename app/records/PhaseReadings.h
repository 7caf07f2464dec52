#pragma once

#include <cstdint>
#include <optional>

namespace corvana {

// What a pre-test level's printed page reads of its phase's recording files: the device values
// and the SpO2 of one second of the warm-up (type 1) or deep-breathing (type 2) recording. The
// data manager of the recording files answers these.
class PhaseReadings
{
public:
    struct DeviceValues
    {
        float speed = 0.0f; // km/h; negative while an ergometer reports
        float grade = 0.0f; // %
        float power = 0.0f; // W; negative while a treadmill reports
    };

    virtual ~PhaseReadings() = default;
    // The device record of the second; nothing when the phase has none there.
    virtual std::optional<DeviceValues> loadSpeedFor(float second, int type) const = 0;
    virtual uint16_t loadSpO2For(float second, int type) const = 0;
};

} // namespace corvana
