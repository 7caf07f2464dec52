#include "app/control/SettingsLiveTestSettings.h"

#include "app/settings/STTestTableViewController.h"
#include "app/settings/SettingsViewController.h"
#include "app/settings/UISettingDemoSignalView.h"
#include "app/settings/UISettingsEventView.h"
#include "app/settings/UISettingsMeasureView.h"
#include "app/settings/UISettingsPrintView.h"

namespace corvana {

SettingsLiveTestSettings::SettingsLiveTestSettings(SettingsViewController& settings)
    : settings_(settings)
{
}

bool SettingsLiveTestSettings::openDemo() const { return settings_.demoView()->openDemo(); }
QString SettingsLiveTestSettings::demoName() const { return settings_.demoView()->demoName(); }
float SettingsLiveTestSettings::randomSpO2() const { return settings_.demoView()->randomSpO2(); }
float SettingsLiveTestSettings::thresholdST() const { return settings_.measureView()->thresholdST(); }
float SettingsLiveTestSettings::lessThanThreshold() const { return settings_.measureView()->lessThanThreshold(); }
float SettingsLiveTestSettings::moreThanThreshold() const { return settings_.measureView()->moreThanThreshold(); }
EventThresholds SettingsLiveTestSettings::eventThresholds() const { return settings_.eventView()->currentThresholds(); }

unsigned SettingsLiveTestSettings::isAvailableSTEvent(const LeadSTValues& current, const LeadSTValues& resting)
{
    return settings_.eventView()->isAvailableSTEventCurrentST(current, resting);
}

QString SettingsLiveTestSettings::STEventReason(unsigned result) const
{
    return settings_.eventView()->STEventReason(result);
}

bool SettingsLiveTestSettings::isAvailableSpO2Event(float spo2) { return settings_.eventView()->isAvailableSpO2Event(spo2); }
void SettingsLiveTestSettings::resetDeciders() { settings_.eventView()->resetDeciders(); }
bool SettingsLiveTestSettings::printRealTimeECG() const { return settings_.printView()->printRealTimeECG(); }

std::optional<std::array<float, 12>> SettingsLiveTestSettings::testerSTRates() const
{
    if (const STTestTableViewController* tester = STTestTableViewController::shared())
        return tester->rateSTsArray();
    return std::nullopt;
}

} // namespace corvana
