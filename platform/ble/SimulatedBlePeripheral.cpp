/*
 * Turns the host's requests into calls on the simulated device and reports the results to the
 * peripheral's delegate. Each request passes through whenConnected(), which moves it to the
 * central's queue and runs it only if the link is up at that moment. Notifications take the
 * opposite way: the central pulls them from the device and hands them to deliverValue(). The link
 * state itself is set by the central, not here.
 */
#include "platform/ble/SimulatedBlePeripheral.h"

#include "platform/ble/BleLog.h"
#include "platform/ble/SimulatedBleCentral.h"
#include "platform/ble/SimulatedGattDevice.h"

namespace corvana {

SimulatedBlePeripheral::SimulatedBlePeripheral(std::weak_ptr<SimulatedBleCentral> central,
                                               std::shared_ptr<SimulatedGattDevice> device,
                                               QString identifier)
    : m_central(std::move(central))
    , m_device(std::move(device))
    , m_identifier(std::move(identifier))
{
}

QString SimulatedBlePeripheral::name() const
{
    return m_device->name();
}

// The state is checked when the step runs, not when it is asked for, so a request made just before
// a disconnect is dropped. A dropped request gives no delegate event: it logs a warning, or
// nothing if the central is gone.
void SimulatedBlePeripheral::whenConnected(std::function<void()> step)
{
    const auto central = m_central.lock();
    if (!central)
        return;
    // The captured self keeps the peripheral alive until the step has run; the steps themselves
    // hold only a raw this.
    central->queue().dispatch([self = shared_from_this(), this, step = std::move(step)] {
        if (m_state == BlePeripheralState::Connected)
            step();
        else
            qCWarning(lcBle) << "simulated peripheral: request while not connected";
    });
}

// Finds the service that a bare characteristic UUID belongs to; the first service listing it wins.
// An unknown UUID comes back with an empty service.
BleCharacteristic SimulatedBlePeripheral::characteristic(const QString& uuid) const
{
    for (const QString& service : m_device->services()) {
        if (m_device->characteristicUuids(service).contains(uuid))
            return {service, uuid};
    }
    return {QString(), uuid};
}

void SimulatedBlePeripheral::discoverServices()
{
    whenConnected([this] {
        // A provoked failure reports an empty list with an error and leaves the link up, so the
        // host decides whether to disconnect.
        if (m_device->failsServiceDiscovery()) {
            m_delegate.deliver([&](BlePeripheralDelegate& d) {
                d.didDiscoverServices(*this, {}, BleError {QStringLiteral("Service discovery failed.")});
            });
            return;
        }
        const QStringList services = m_device->services();
        m_delegate.deliver([&](BlePeripheralDelegate& d) { d.didDiscoverServices(*this, services, std::nullopt); });
    });
}

void SimulatedBlePeripheral::discoverCharacteristics(const QString& serviceUuid)
{
    whenConnected([this, serviceUuid] {
        std::vector<BleCharacteristic> found;
        for (const QString& uuid : m_device->characteristicUuids(serviceUuid))
            found.push_back({serviceUuid, uuid});
        BleOptionalError error;
        // The device answers an unknown service with an empty list, so an empty result is what
        // counts as the error.
        if (found.empty())
            error = BleError {QStringLiteral("No such service: %1").arg(serviceUuid)};
        m_delegate.deliver([&](BlePeripheralDelegate& d) {
            d.didDiscoverCharacteristics(*this, serviceUuid, found, error);
        });
    });
}

void SimulatedBlePeripheral::setNotifyValue(bool enabled, const BleCharacteristic& characteristic)
{
    whenConnected([this, enabled, characteristic] {
        BleOptionalError error;
        // Only the characteristic UUID reaches the device; the service is not checked. On refusal
        // the event still carries the requested value, so the error alone tells the outcome.
        if (!m_device->setNotify(characteristic.uuid, enabled))
            error = BleError {QStringLiteral("Characteristic does not notify: %1").arg(characteristic.uuid)};
        m_delegate.deliver([&](BlePeripheralDelegate& d) {
            d.didUpdateNotificationState(*this, characteristic, enabled, error);
        });
    });
}

void SimulatedBlePeripheral::writeValue(const QByteArray& value, const BleCharacteristic& characteristic,
                                        BleWriteType type)
{
    whenConnected([this, value, characteristic, type] {
        // The device acts on the write before the delegate is told, but its answer comes later, as
        // a notification drawn by the central.
        const bool accepted = m_device->write(characteristic.uuid, value, type);
        // Without a response the host gets no event, even if the device refused the write.
        if (type == BleWriteType::WithoutResponse)
            return;
        BleOptionalError error;
        if (!accepted)
            error = BleError {QStringLiteral("Characteristic is not writable: %1").arg(characteristic.uuid)};
        m_delegate.deliver([&](BlePeripheralDelegate& d) { d.didWriteValue(*this, characteristic, error); });
    });
}

void SimulatedBlePeripheral::deliverValue(const QString& characteristicUuid, const QByteArray& value)
{
    // The device names only the characteristic, so the service is looked up to give the delegate
    // the full pair.
    const BleCharacteristic from = characteristic(characteristicUuid);
    m_delegate.deliver([&](BlePeripheralDelegate& d) { d.didUpdateValue(*this, from, value, std::nullopt); });
}

} // namespace corvana
