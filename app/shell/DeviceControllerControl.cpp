/*
 * Passes the live test's orders on to the objects that carry them out: speed, load, start, stop
 * and SpO2 go to the device controller, blood pressure to the request, ECG to the amplifier
 * connection. The last two are pointers set later and checked at each call, so an order that comes
 * too early is dropped, not kept for later. currentValues runs the other way and reads the device
 * back.
 */
#include "app/shell/DeviceControllerControl.h"

#include "app/control/AmplifierConnection.h"
#include "app/control/BloodPressureRequest.h"
#include "app/control/DeviceSettings.h"
#include "app/control/zkDeviceControllerView.h"

namespace corvana {

namespace {
constexpr int kTreadmill = 1;
constexpr int kErgometer = 2;
} // namespace

void DeviceControllerControl::letSpeed(float speed, float grade, float seconds)
{
    devices_.letSpeed(speed, grade, seconds);
}

void DeviceControllerControl::letPower(float power, float seconds)
{
    devices_.letPower(power, seconds);
}

void DeviceControllerControl::startDevice()
{
    devices_.startDevice();
}

void DeviceControllerControl::stopDevice()
{
    devices_.stopDevice();
}

void DeviceControllerControl::startSpO2(std::function<void(float percent)> handler)
{
    devices_.startSpO2(std::move(handler));
}

void DeviceControllerControl::stopSpO2()
{
    devices_.stopSpO2();
}

void DeviceControllerControl::requestBP()
{
    if (bloodPressure_)
        bloodPressure_->reqeustBPButtonAction(false);
}

void DeviceControllerControl::cancelBPTimeout()
{
    if (bloodPressure_)
        bloodPressure_->stopTimeout();
}

void DeviceControllerControl::startAmplifier()
{
    if (amplifier_ && !settings_.openDemo())
        amplifier_->connectDevice();
}

void DeviceControllerControl::stopAmplifier()
{
    if (amplifier_ && !settings_.openDemo())
        amplifier_->disConnectDevice();
}

DeviceControl::Values DeviceControllerControl::currentValues() const
{
    // Only the fields of the connected kind are filled; the others keep the defaults of Values.
    // With type 2 the power and RPM are read and the treadmill fields stay untouched; a type other
    // than 1 or 2 gives the defaults alone.
    Values values;
    const int kind = devices_.currrentDeviceType();
    if (kind == kTreadmill) {
        values.treadmillSpeed = devices_.currentTreanmillSpeed();
        values.treadmillGrade = devices_.currentTreanmillGrade();
    } else if (kind == kErgometer) {
        values.ergometerPower = devices_.currentErgometerPower();
        values.ergometerRPM = devices_.currentErgometerRPM();
    }
    return values;
}

} // namespace corvana
