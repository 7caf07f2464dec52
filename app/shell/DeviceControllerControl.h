#pragma once

#include "app/control/DeviceControl.h"

namespace corvana {

class AmplifierConnection;
class BloodPressureRequest;
class DeviceSettings;
class zkDeviceControllerView;

// The live test's orders to the devices, carried out by the one device controller; blood
// pressure goes through the request, which knows the demo and the manual entry.
class DeviceControllerControl : public DeviceControl
{
public:
    DeviceControllerControl(zkDeviceControllerView& devices, const DeviceSettings& settings)
        : devices_(devices)
        , settings_(settings)
    {
    }
    // Both are made after the controller they report to; until then nothing is asked of them.
    void setBloodPressure(BloodPressureRequest* bloodPressure) { bloodPressure_ = bloodPressure; }
    void setAmplifier(AmplifierConnection* amplifier) { amplifier_ = amplifier; }

    void letSpeed(float speed, float grade, float seconds) override;
    void letPower(float power, float seconds) override;
    void startDevice() override;
    void stopDevice() override;
    void startSpO2(std::function<void(float percent)> handler) override;
    void stopSpO2() override;
    void requestBP() override;
    void cancelBPTimeout() override;
    // With the demo signal on, the demo ECG feeds the intake and the amplifier stays away.
    void startAmplifier() override;
    void stopAmplifier() override;
    Values currentValues() const override;

private:
    zkDeviceControllerView& devices_;
    const DeviceSettings& settings_;
    BloodPressureRequest* bloodPressure_ = nullptr;
    AmplifierConnection* amplifier_ = nullptr;
};

} // namespace corvana
