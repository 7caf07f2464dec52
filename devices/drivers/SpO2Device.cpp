#include "devices/drivers/SpO2Device.h"

#include <cstdio>

namespace corvana {

SpO2Device::SpO2Device(const SpO2& model)
    : ZKStressDevice(model)
{
    std::printf("create SpO2\n");
    std::fflush(stdout);
}

void SpO2Device::serialPortWasRemovedFromSystem(corvana::SerialPort&) {}
void SpO2Device::serialPortWasOpened(corvana::SerialPort&) {}
void SpO2Device::serialPortDidEncounterError(corvana::SerialPort&, const QString&) {}

void SpO2Device::handleReceivedData(const QByteArray& data)
{
    logReceived(data);
}

} // namespace corvana
