#pragma once

namespace corvana {

// What the settings screen tells the main screen after a Confirm. Both are optional.
class SettingsViewControllerDelegate
{
public:
    virtual ~SettingsViewControllerDelegate() = default;
    // The file is written: send the filter values to the amplifier again.
    virtual void filterChanged() {}
    // The device section saved another exercise device: reload the device kind.
    virtual void deviceChanged() {}
};

} // namespace corvana
