#pragma once

#include "app/control/DeviceControl.h"

namespace corvana {

class BloodPressureRequest;
class zkDeviceControllerView;

// The live test's orders to the devices, carried out by the one device controller; blood
// pressure goes through the request, which knows the demo and the manual entry.
class DeviceControllerControl : public DeviceControl
{
public:
    explicit DeviceControllerControl(zkDeviceControllerView& devices) : devices_(devices) {}
    // The request is made after the controller it stores into; until then nothing is asked.
    void setBloodPressure(BloodPressureRequest* bloodPressure) { bloodPressure_ = bloodPressure; }

    void letSpeed(float speed, float grade, float seconds) override;
    void letPower(float power, float seconds) override;
    void startDevice() override;
    void stopDevice() override;
    void startSpO2(std::function<void(float percent)> handler) override;
    void stopSpO2() override;
    void requestBP() override;
    void cancelBPTimeout() override;
    // The demo ECG feeds the intake itself; a real amplifier connects from the settings.
    void startAmplifier() override {}
    void stopAmplifier() override {}
    Values currentValues() const override;

private:
    zkDeviceControllerView& devices_;
    BloodPressureRequest* bloodPressure_ = nullptr;
};

} // namespace corvana
