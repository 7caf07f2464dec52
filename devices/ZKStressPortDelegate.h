#pragma once

#include <QString>

#include <memory>
#include <vector>

namespace corvana {

class ZKStressDevice;

// What the drivers report to the application. Every method is optional: the defaults do nothing.
// Serial drivers call it on the main thread.
class ZKStressPortDelegate
{
public:
    virtual ~ZKStressPortDelegate() = default;

    virtual void onReceivedTreadmillLoadWithSpeed(float /*speedKmh*/, float /*gradePercent*/) {}
    virtual void onReceivedErgometerPowerWithPower(float /*powerW*/) {}
    virtual void onReceivedErgometerRpmWithRpm(float /*rpm*/) {}
    virtual void onReceivedBPWithSysBP(float /*sysMmHg*/, float /*diaMmHg*/, int /*status*/) {}
    virtual void onReceivedSpO2WithSpO2(float /*spo2Percent*/, int /*status*/) {}
    virtual void onStressDevicesListWithDeviceList(const std::vector<std::shared_ptr<ZKStressDevice>>& /*devices*/) {}
    virtual void portWasOpened() {}
    virtual void portWasRemovedFromSystem() {}
    virtual void onErrorWithCode(const QString& /*code*/, const QString& /*details*/) {}
    virtual void successfully() {}
    virtual void deviceIsReadyWithIsReady(bool /*isReady*/) {}
};

} // namespace corvana
