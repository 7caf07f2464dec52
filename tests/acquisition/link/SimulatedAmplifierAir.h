#pragma once

#include "platform/ble/SimulatedAmplifier.h"
#include "platform/ble/SimulatedBleCentral.h"

#include <memory>
#include <vector>

namespace corvana::test {

// Puts simulated amplifiers in place of the system's Bluetooth for the life of a test:
// every central created meanwhile reaches exactly these amplifiers.
class SimulatedAmplifierAir {
public:
    explicit SimulatedAmplifierAir(std::vector<std::shared_ptr<SimulatedAmplifier>> amplifiers,
                                   BleAdapterState adapterState = BleAdapterState::PoweredOn)
    {
        install(std::move(amplifiers), adapterState);
    }
    // Other simulated devices, such as a sensor that poses as an amplifier.
    template <typename Device>
    explicit SimulatedAmplifierAir(std::vector<std::shared_ptr<Device>> devices,
                                   BleAdapterState adapterState = BleAdapterState::PoweredOn)
    {
        install(std::move(devices), adapterState);
    }
    ~SimulatedAmplifierAir() { BleCentral::setFactory({}); }

    SimulatedAmplifierAir(const SimulatedAmplifierAir&) = delete;
    SimulatedAmplifierAir& operator=(const SimulatedAmplifierAir&) = delete;

private:
    template <typename Device>
    static void install(std::vector<std::shared_ptr<Device>> devices, BleAdapterState adapterState)
    {
        BleCentral::setFactory([devices, adapterState](BleCentralDelegate* delegate) {
            return SimulatedBleCentral::create(delegate, devices, adapterState);
        });
    }
};

// An amplifier that only advertises: enough for the scanner.
inline std::shared_ptr<SimulatedAmplifier> advertisingAmplifier(const QString& name,
                                                                QStringList services = {QStringLiteral("FEFB")})
{
    SimulatedAmplifier::Settings settings;
    settings.name = name;
    settings.advertisedServices = std::move(services);
    return std::make_shared<SimulatedAmplifier>(settings, SimulatedAmplifier::Source {});
}

} // namespace corvana::test
