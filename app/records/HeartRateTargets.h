#pragma once

#include <cstdint>
#include <optional>

namespace corvana {

// What a new test needs of the measurement settings: the predicted maximum and the target
// heart rate for an age in whole years; nothing when the settings give no prediction.
class HeartRateTargets
{
public:
    virtual ~HeartRateTargets() = default;
    virtual std::optional<float> maxHRWithAge(int64_t age) const = 0;
    virtual std::optional<float> targetHRWithAge(int64_t age) const = 0;
};

} // namespace corvana
