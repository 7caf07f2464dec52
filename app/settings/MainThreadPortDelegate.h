#pragma once

#include "devices/ZKStressPortDelegate.h"

namespace corvana {

// Stands between a driver and a test screen: the driver holds this object, never the screen,
// and every report reaches the screen on the main thread (at once there, otherwise by a
// blocking hop). When the screen goes it detaches, and a report still on its way finds no one.
// Thread: reports from any thread; detach on the main thread.
class MainThreadPortDelegate final : public ZKStressPortDelegate
{
public:
    explicit MainThreadPortDelegate(ZKStressPortDelegate* screen) : screen_(screen) {}

    void detach() { screen_ = nullptr; }

    void onReceivedTreadmillLoadWithSpeed(float speedKmh, float gradePercent) override;
    void onReceivedErgometerPowerWithPower(float powerW) override;
    void onReceivedErgometerRpmWithRpm(float rpm) override;
    void onReceivedBPWithSysBP(float sysMmHg, float diaMmHg, int status) override;
    void onReceivedSpO2WithSpO2(float spo2Percent, int status) override;
    void portWasOpened() override;
    void portWasRemovedFromSystem() override;
    void onErrorWithCode(const QString& code, const QString& details) override;
    void successfully() override;
    void deviceIsReadyWithIsReady(bool isReady) override;

private:
    template <typename F>
    void forward(F&& call);

    ZKStressPortDelegate* screen_; // read and cleared on the main thread only
};

} // namespace corvana
