#pragma once

#include "app/control/DeviceSettings.h"

namespace corvana {

class SettingsViewController;

// The device choices as the settings screen last saved them; its getters read the saved
// settings, so any thread may ask. Without the sections (settings never loaded) no device.
class SettingsDeviceSettings : public DeviceSettings
{
public:
    explicit SettingsDeviceSettings(const SettingsViewController& settings) : settings_(settings) {}

    QString deviceName() const override;
    QString devicePort() const override;
    bool openDemo() const override;
    bool availableBP() const override;
    QString bpDevicePort() const override;
    bool availableSpO2() const override;
    QString spo2DeviceName() const override;
    QString spo2DevicePort() const override;

private:
    template <typename Value, typename Getter>
    Value fromDevices(Getter getter) const;

    const SettingsViewController& settings_;
};

} // namespace corvana
