#pragma once

#include "app/control/LiveTestSettings.h"

namespace corvana {

class SettingsViewController;

// The live test's settings as the settings screen holds them.
class SettingsLiveTestSettings : public LiveTestSettings
{
public:
    explicit SettingsLiveTestSettings(SettingsViewController& settings);

    bool openDemo() const override;
    QString demoName() const override;
    float randomSpO2() const override;
    float thresholdST() const override;
    float lessThanThreshold() const override;
    float moreThanThreshold() const override;
    EventThresholds eventThresholds() const override;
    unsigned isAvailableSTEvent(const LeadSTValues& current, const LeadSTValues& resting) override;
    QString STEventReason(unsigned result) const override;
    bool isAvailableSpO2Event(float spo2) override;
    void resetDeciders() override;
    bool printRealTimeECG() const override;
    std::optional<std::array<float, 12>> testerSTRates() const override;

private:
    SettingsViewController& settings_;
};

} // namespace corvana
