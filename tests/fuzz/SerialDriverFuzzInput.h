#pragma once

// The form of a serial-driver input: one byte picks the driver (makeSerialDrivers() order),
// then steps, each one byte (DriverStep, modulo the count): Receive is followed by a chunk
// (FuzzInput.h) that the driver receives from its port; SetLoad by two value bytes
// (loadValue()); every other step calls that driver operation, so that replies meet the
// driver in each state its requests put it in.

#include "devices/StressECGDeviceManager.h"
#include "devices/drivers/BPDevice.h"
#include "devices/drivers/SpO2Device.h"

#include <QString>

#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

namespace corvana::fuzz {

enum class DriverStep : uint8_t {
    Receive,
    SetLoad,
    RequestLoad,
    Start,
    Stop,
    StartBP,
    BreakBP,
    RequestBP,
    ClearBP,
    RequestSpO2,
    DeviceState,
    Count
};

struct NamedDriver
{
    QString name;
    std::shared_ptr<ZKStressDevice> driver;
};

// Every serial driver, made anew: the manager's treadmill, ergometer and SpO2 models, the
// blood-pressure monitor (made as the manager makes it) and the generic SpO2 sensor.
inline std::vector<NamedDriver> makeSerialDrivers()
{
    StressECGDeviceManager manager;
    std::vector<NamedDriver> drivers;
    const auto add = [&](const std::vector<std::shared_ptr<ZKStressDevice>>& list) {
        for (const auto& d : list)
            drivers.push_back({d->name().value_or(QString()), d});
    };
    add(manager.getDeviceByTypeWithType(QStringLiteral("Treadmill")).value_or(StressECGDeviceManager::Drivers{}));
    add(manager.getDeviceByTypeWithType(QStringLiteral("Ergometer")).value_or(StressECGDeviceManager::Drivers{}));
    add(manager.getSpO2Devices());
    drivers.push_back({QStringLiteral("BPDevice"),
                       std::make_shared<BPDevice>(ZKStressDevice::BP{.baud = 9600, .databits = 8, .stopbits = 1,
                                                                     .parity = 0, .autoSend = true, .canStopBP = true})});
    drivers.push_back({QStringLiteral("SpO2Device"),
                       std::make_shared<SpO2Device>(ZKStressDevice::SpO2{.name = "generic", .baud = 9600})});
    return drivers;
}

// A set-point from one byte: 0 to 1300 (km/h, % or W, below and above every device's
// limits), and the values no device takes.
inline float loadValue(uint8_t b)
{
    switch (b) {
    case 0xFF: return std::numeric_limits<float>::quiet_NaN();
    case 0xFE: return std::numeric_limits<float>::infinity();
    case 0xFD: return -1.0f;
    default: return float(b) * float(b) / 50.0f;
    }
}

} // namespace corvana::fuzz
