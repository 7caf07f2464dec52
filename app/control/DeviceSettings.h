#pragma once

#include <QString>

namespace corvana {

// The device choices the device controller reads: the exercise device, the blood-pressure
// monitor, the SpO2 sensor and the demo switch, as last saved. The settings screen implements
// it; the control loop reads it on its own thread, so every getter must be safe from any thread.
class DeviceSettings
{
public:
    virtual ~DeviceSettings() = default;

    virtual QString deviceName() const = 0;
    virtual QString devicePort() const = 0;
    virtual bool openDemo() const = 0;
    virtual bool availableBP() const = 0;
    virtual QString bpDevicePort() const = 0;
    virtual bool availableSpO2() const = 0;
    virtual QString spo2DeviceName() const = 0;
    virtual QString spo2DevicePort() const = 0;
};

} // namespace corvana
