#pragma once

#include "app/records/HeartRateTargets.h"

namespace corvana {

class SettingsViewController;

// The heart-rate targets of the measurement settings, read when a test is made: the settings
// build their sections only at the main screen's first refresh.
class SettingsHeartRateTargets : public HeartRateTargets
{
public:
    explicit SettingsHeartRateTargets(SettingsViewController& settings) : settings_(settings) {}

    std::optional<float> maxHRWithAge(int64_t age) const override;
    std::optional<float> targetHRWithAge(int64_t age) const override;

private:
    SettingsViewController& settings_;
};

} // namespace corvana
