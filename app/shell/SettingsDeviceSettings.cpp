/*
 * Answers each device question from the settings screen's sections, looked up anew at every call,
 * so sections built later are picked up without telling this object. The demo choice comes from a
 * section of its own, the others from the device section.
 */
#include "app/shell/SettingsDeviceSettings.h"

#include "app/settings/SettingsViewController.h"
#include "app/settings/UISettingDemoSignalView.h"
#include "app/settings/UISettingsDeviceView.h"

namespace corvana {

// Calls the given member getter on the device section. Without the section the result is a default
// value: false for a bool, an empty string for a QString.
template <typename Value, typename Getter>
Value SettingsDeviceSettings::fromDevices(Getter getter) const
{
    const UISettingsDeviceView* devices = settings_.deviceView();
    return devices ? (devices->*getter)() : Value{};
}

QString SettingsDeviceSettings::deviceName() const
{
    return fromDevices<QString>(&UISettingsDeviceView::deviceName);
}

QString SettingsDeviceSettings::devicePort() const
{
    return fromDevices<QString>(&UISettingsDeviceView::devicePort);
}

bool SettingsDeviceSettings::openDemo() const
{
    const UISettingDemoSignalView* demo = settings_.demoView();
    // A missing demo section counts as demo off.
    return demo && demo->openDemo();
}

bool SettingsDeviceSettings::availableBP() const
{
    return fromDevices<bool>(&UISettingsDeviceView::availableBP);
}

QString SettingsDeviceSettings::bpDevicePort() const
{
    return fromDevices<QString>(&UISettingsDeviceView::bpDevicePort);
}

bool SettingsDeviceSettings::availableSpO2() const
{
    return fromDevices<bool>(&UISettingsDeviceView::availableSpO2);
}

QString SettingsDeviceSettings::spo2DeviceName() const
{
    return fromDevices<QString>(&UISettingsDeviceView::spo2DeviceName);
}

QString SettingsDeviceSettings::spo2DevicePort() const
{
    return fromDevices<QString>(&UISettingsDeviceView::spo2DevicePort);
}

} // namespace corvana
