#pragma once

#include "platform/ble/BlePeripheral.h"

#include <atomic>
#include <memory>

namespace corvana {

class SimulatedBleCentral;
class SimulatedGattDevice;

// The host's view of one simulated device. Work is done on the simulated central's queue.
class SimulatedBlePeripheral final : public BlePeripheral {
public:
    SimulatedBlePeripheral(std::weak_ptr<SimulatedBleCentral> central,
                           std::shared_ptr<SimulatedGattDevice> device, QString identifier);

    QString name() const override;
    QString identifier() const override { return m_identifier; }
    BlePeripheralState state() const override { return m_state.load(); }

    void discoverServices() override;
    void discoverCharacteristics(const QString& serviceUuid) override;
    void setNotifyValue(bool enabled, const BleCharacteristic& characteristic) override;
    void writeValue(const QByteArray& value, const BleCharacteristic& characteristic,
                    BleWriteType type) override;

    // Driven by the simulated central on its queue.
    SimulatedGattDevice& device() const { return *m_device; }
    void setState(BlePeripheralState state) { m_state = state; }
    void deliverValue(const QString& characteristicUuid, const QByteArray& value);
    bool isDelivering() const { return m_delivering; }
    void setDelivering(bool delivering) { m_delivering = delivering; }

private:
    // Runs the step on the central's queue while the link is up.
    void whenConnected(std::function<void()> step);
    BleCharacteristic characteristic(const QString& uuid) const;

    std::weak_ptr<SimulatedBleCentral> m_central;
    const std::shared_ptr<SimulatedGattDevice> m_device;
    const QString m_identifier;
    std::atomic<BlePeripheralState> m_state {BlePeripheralState::Disconnected};
    bool m_delivering = false; // queue only
};

} // namespace corvana
