/*
 * Asks the measurement section for the maximum and target heart rate at an age, looking the
 * section up at each call; while there is none, both answers are empty, not zero.
 */
#include "app/shell/SettingsHeartRateTargets.h"

#include "app/settings/SettingsViewController.h"
#include "app/settings/UISettingsMeasureView.h"

namespace corvana {

std::optional<float> SettingsHeartRateTargets::maxHRWithAge(int64_t age) const
{
    const UISettingsMeasureView* measure = settings_.measureView();
    return measure ? measure->maxHRWithAge(age) : std::nullopt;
}

std::optional<float> SettingsHeartRateTargets::targetHRWithAge(int64_t age) const
{
    const UISettingsMeasureView* measure = settings_.measureView();
    return measure ? measure->targetHRWithAge(age) : std::nullopt;
}

} // namespace corvana
