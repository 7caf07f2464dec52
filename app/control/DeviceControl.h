#pragma once

#include <functional>

namespace corvana {

// What the live test asks of the exercise device, the SpO2 sensor, the blood-pressure monitor
// and the amplifier. The device controller implements it; the test flow only gives orders and
// reads the last reported values.
class DeviceControl
{
public:
    // The last reported load; a kind of device that is not the one reporting reads -1.
    struct Values
    {
        float treadmillSpeed = -1.0f; // km/h
        float treadmillGrade = -1.0f; // %
        float ergometerPower = -1.0f; // W
        float ergometerRPM = -1.0f;   // 1/min
    };

    virtual ~DeviceControl() = default;

    // Ramps the treadmill to the speed and grade, or the ergometer to the power, within the seconds.
    virtual void letSpeed(float speed, float grade, float seconds) = 0;
    virtual void letPower(float power, float seconds) = 0;
    virtual void startDevice() = 0;
    virtual void stopDevice() = 0;
    // Each reading in percent; the handler may run on any thread.
    virtual void startSpO2(std::function<void(float percent)> handler) = 0;
    virtual void stopSpO2() = 0;
    // A blood-pressure measurement, as the request button asks for it.
    virtual void requestBP() = 0;
    // Drops the time-out of a pending blood-pressure request: the test no longer waits for it.
    virtual void cancelBPTimeout() = 0;
    virtual void startAmplifier() = 0;
    virtual void stopAmplifier() = 0;
    virtual Values currentValues() const = 0;
};

} // namespace corvana
