#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

namespace corvana {

// One second of exercise-device values as the record step stores them: treadmill speed (km/h)
// and grade (%), ergometer power (W) and pedal rate (1/min). The kind of device that did not
// report holds negative values, so a negative speed marks an ergometer second. Its file form is
// 16 bytes, the four values as little-endian 32-bit floats in that order.
class NSSpeedObject
{
public:
    static constexpr std::size_t kObjectSize = 16;
    static constexpr std::size_t objectSize() { return kObjectSize; }
    using Record = std::array<uint8_t, kObjectSize>;

    // What a second may hold: the mark of the kind that did not report, or what a device
    // reports. A treadmill answers with an unsigned 16-bit number (passed on unscaled by some),
    // an ergometer with three digits.
    static constexpr float kNotReported = -1.0f;
    static constexpr float kMaxTreadmillValue = 65535.0f;
    static constexpr float kMaxErgometerValue = 999.0f;
    struct Field
    {
        const char* name;
        const char* unit;
        float NSSpeedObject::*value;
        float highest;
    };
    static const std::array<Field, 4> kFields;
    // The first field holding what no device reports: no finite number, or outside kNotReported
    // to its highest. Nothing when every field holds a value the record step can have written.
    std::optional<Field> unreportedField() const;

    NSSpeedObject() = default;
    NSSpeedObject(float speed, float slope, float watts, float pedalRate)
        : treanmillSpeed(speed)
        , treanmillSlope(slope)
        , power(watts)
        , rpm(pedalRate)
    {
    }

    // The values of the first record in `bytes`; nothing when fewer than 16 bytes are given.
    static std::optional<NSSpeedObject> initWithData(const uint8_t* bytes, std::size_t length);
    Record convertData() const;

    // METs of this second: from speed and grade for a treadmill second, otherwise from the
    // power for the body weight of the test the second belongs to (0 counts as 70 kg).
    float MET(float bodyWeightKg) const;

    float treanmillSpeed = 0.0f;
    float treanmillSlope = 0.0f;
    float power = 0.0f;
    float rpm = 0.0f;
};

} // namespace corvana
