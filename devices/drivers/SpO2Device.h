#pragma once

#include "devices/ZKStressDevice.h"

namespace corvana {

// A serial SpO2 sensor without a decoder: it only logs what it receives. It does not listen
// to its port unless made the port's receiver by other means.
class SpO2Device : public ZKStressDevice
{
public:
    explicit SpO2Device(const SpO2& model);

    void startDeivce() override {}
    void stopStressDevice() override {}
    void requestSpO2() override {}

private:
    void serialPortWasRemovedFromSystem(corvana::SerialPort& port) override;
    void serialPortWasOpened(corvana::SerialPort& port) override;
    void serialPortDidEncounterError(corvana::SerialPort& port, const QString& error) override;
    void handleReceivedData(const QByteArray& data) override;
};

} // namespace corvana
