#include "platform/ble/QtBlePeripheral.h"

#include "platform/ble/BleCentral.h"
#include "platform/ble/BleLog.h"
#include "platform/ble/BleUuid.h"

#include <QLowEnergyController>

namespace corvana {

QtBlePeripheral::QtBlePeripheral(std::weak_ptr<BleCentral> central, const QBluetoothDeviceInfo& info)
    : m_central(std::move(central))
    , m_info(info)
{
}

QString QtBlePeripheral::name() const
{
    std::scoped_lock lock(m_infoMutex);
    return m_info.name().isEmpty() ? QString() : m_info.name();
}

QString QtBlePeripheral::identifier() const
{
    std::scoped_lock lock(m_infoMutex);
    return m_info.address().isNull() ? m_info.deviceUuid().toString(QUuid::WithoutBraces)
                                     : m_info.address().toString();
}

void QtBlePeripheral::updateInfo(const QBluetoothDeviceInfo& info)
{
    std::scoped_lock lock(m_infoMutex);
    m_info = info;
}

void QtBlePeripheral::onQueue(std::function<void()> step)
{
    const auto central = m_central.lock();
    if (!central)
        return;
    central->queue().dispatch([self = shared_from_this(), step = std::move(step)] { step(); });
}

void QtBlePeripheral::connectOnQueue(QObject* parent, LinkHooks hooks)
{
    if (m_state != BlePeripheralState::Disconnected)
        return;
    m_hooks = std::move(hooks);
    m_cancelRequested = false;
    m_linkError.reset();
    if (!m_controller) {
        QBluetoothDeviceInfo info;
        {
            std::scoped_lock lock(m_infoMutex);
            info = m_info;
        }
        m_controller = QLowEnergyController::createCentral(info, parent);
        QObject::connect(m_controller, &QLowEnergyController::connected, m_controller, [this] {
            // An attempt cancelled meanwhile may still complete; its pending disconnect ends it.
            if (m_state != BlePeripheralState::Connecting)
                return;
            m_state = BlePeripheralState::Connected;
            if (m_hooks.connected)
                m_hooks.connected();
        });
        QObject::connect(m_controller, &QLowEnergyController::errorOccurred, m_controller,
                         [this](QLowEnergyController::Error) { reportLinkError(BleError {m_controller->errorString()}); });
        QObject::connect(m_controller, &QLowEnergyController::disconnected, m_controller, [this] {
            const bool wasLinked = m_state == BlePeripheralState::Connected
                                   || m_state == BlePeripheralState::Disconnecting;
            m_state = BlePeripheralState::Disconnected;
            m_discoveringServices = false;
            dropServices();
            if (!wasLinked || !m_hooks.disconnected)
                return;
            const BleOptionalError error = m_cancelRequested
                ? BleOptionalError()
                : m_linkError.value_or(BleError {QStringLiteral("The connection was lost.")});
            m_hooks.disconnected(error);
        });
        QObject::connect(m_controller, &QLowEnergyController::discoveryFinished, m_controller, [this] {
            m_discoveringServices = false;
            QStringList services;
            for (const QBluetoothUuid& uuid : m_controller->services())
                services << bleUuidString(uuid);
            m_delegate.deliver([&](BlePeripheralDelegate& d) { d.didDiscoverServices(*this, services, std::nullopt); });
        });
    }
    m_state = BlePeripheralState::Connecting;
    m_controller->connectToDevice();
}

void QtBlePeripheral::reportLinkError(const BleError& error)
{
    qCWarning(lcBle) << "link error:" << error.message;
    if (m_state == BlePeripheralState::Connecting) {
        m_state = BlePeripheralState::Disconnected;
        if (m_hooks.failed)
            m_hooks.failed(error);
    } else if (m_discoveringServices) {
        m_discoveringServices = false;
        m_delegate.deliver([&](BlePeripheralDelegate& d) { d.didDiscoverServices(*this, {}, error); });
    } else {
        m_linkError = error;
    }
}

void QtBlePeripheral::cancelOnQueue()
{
    if (!m_controller || m_state == BlePeripheralState::Disconnected)
        return;
    m_cancelRequested = true;
    if (m_state == BlePeripheralState::Connecting) {
        // A pending attempt ends here; the controller may not report it.
        m_state = BlePeripheralState::Disconnected;
        m_controller->disconnectFromDevice();
        if (m_hooks.disconnected)
            m_hooks.disconnected(std::nullopt);
        return;
    }
    m_state = BlePeripheralState::Disconnecting;
    m_controller->disconnectFromDevice();
}

void QtBlePeripheral::closeOnQueue()
{
    m_hooks = {};
    dropServices();
    if (m_controller) {
        QObject::disconnect(m_controller, nullptr, nullptr, nullptr);
        // BlueZ keeps a link up after its controller is gone, and a linked amplifier stops
        // advertising: end it first.
        if (m_controller->state() != QLowEnergyController::UnconnectedState)
            m_controller->disconnectFromDevice();
        delete m_controller;
        m_controller = nullptr;
    }
    m_state = BlePeripheralState::Disconnected;
}

void QtBlePeripheral::dropServices()
{
    // Later, not now: this may run inside one of the service's own signals (a discovery
    // failure that ends the link), which must return into a live object.
    for (auto& [uuid, service] : m_services)
        dropService(service);
    m_services.clear();
}

void QtBlePeripheral::dropService(QLowEnergyService* service)
{
    if (!service)
        return;
    QObject::disconnect(service, nullptr, nullptr, nullptr);
    service->deleteLater();
}

void QtBlePeripheral::discoverServices()
{
    onQueue([this] {
        if (!m_controller || m_state != BlePeripheralState::Connected) {
            qCWarning(lcBle) << "service discovery while not connected";
            return;
        }
        m_discoveringServices = true;
        m_controller->discoverServices();
    });
}

void QtBlePeripheral::discoverCharacteristics(const QString& serviceUuid)
{
    onQueue([this, serviceUuid] {
        QLowEnergyService* found = m_controller && m_state == BlePeripheralState::Connected
            ? m_controller->createServiceObject(bleUuidFromString(serviceUuid), m_controller)
            : nullptr;
        if (!found) {
            reportCharacteristics(nullptr, serviceUuid, BleError {QStringLiteral("No such service: %1").arg(serviceUuid)});
            return;
        }
        dropService(m_services[serviceUuid]);
        m_services[serviceUuid] = found;
        watchService(found, serviceUuid);
        found->discoverDetails();
    });
}

void QtBlePeripheral::watchService(QLowEnergyService* service, const QString& serviceUuid)
{
    QObject::connect(service, &QLowEnergyService::stateChanged, service,
                     [this, service, serviceUuid](QLowEnergyService::ServiceState state) {
                         if (state == QLowEnergyService::RemoteServiceDiscovered)
                             reportCharacteristics(service, serviceUuid, std::nullopt);
                     });
    QObject::connect(service, &QLowEnergyService::errorOccurred, service,
                     [this, service, serviceUuid](QLowEnergyService::ServiceError error) {
                         qCWarning(lcBle) << "service" << serviceUuid << "error" << error;
                         if (service->state() == QLowEnergyService::RemoteServiceDiscovering)
                             reportCharacteristics(service, serviceUuid,
                                                   BleError {QStringLiteral("Characteristic discovery failed.")});
                     });
    QObject::connect(service, &QLowEnergyService::characteristicChanged, service,
                     [this, serviceUuid](const QLowEnergyCharacteristic& c, const QByteArray& value) {
                         const BleCharacteristic from = characteristicOf(serviceUuid, c);
                         m_delegate.deliver([&](BlePeripheralDelegate& d) { d.didUpdateValue(*this, from, value, std::nullopt); });
                     });
    QObject::connect(service, &QLowEnergyService::characteristicWritten, service,
                     [this, serviceUuid](const QLowEnergyCharacteristic& c, const QByteArray&) {
                         const BleCharacteristic to = characteristicOf(serviceUuid, c);
                         m_delegate.deliver([&](BlePeripheralDelegate& d) { d.didWriteValue(*this, to, std::nullopt); });
                     });
    QObject::connect(service, &QLowEnergyService::descriptorWritten, service,
                     [this, service, serviceUuid](const QLowEnergyDescriptor& descriptor, const QByteArray& value) {
                         for (const QLowEnergyCharacteristic& c : service->characteristics()) {
                             if (c.clientCharacteristicConfiguration() != descriptor)
                                 continue;
                             const BleCharacteristic of = characteristicOf(serviceUuid, c);
                             const bool enabled = value != QLowEnergyCharacteristic::CCCDDisable;
                             m_delegate.deliver([&](BlePeripheralDelegate& d) {
                                 d.didUpdateNotificationState(*this, of, enabled, std::nullopt);
                             });
                         }
                     });
}

void QtBlePeripheral::reportCharacteristics(QLowEnergyService* service, const QString& serviceUuid,
                                            const BleOptionalError& error)
{
    std::vector<BleCharacteristic> found;
    if (service && !error) {
        for (const QLowEnergyCharacteristic& c : service->characteristics())
            found.push_back(characteristicOf(serviceUuid, c));
    }
    m_delegate.deliver([&](BlePeripheralDelegate& d) { d.didDiscoverCharacteristics(*this, serviceUuid, found, error); });
}

QLowEnergyService* QtBlePeripheral::service(const QString& serviceUuid) const
{
    const auto found = m_services.find(serviceUuid);
    return found == m_services.end() ? nullptr : found->second;
}

QLowEnergyCharacteristic QtBlePeripheral::lowEnergyCharacteristic(const BleCharacteristic& characteristic) const
{
    QLowEnergyService* owner = service(characteristic.serviceUuid);
    return owner ? owner->characteristic(bleUuidFromString(characteristic.uuid)) : QLowEnergyCharacteristic();
}

BleCharacteristic QtBlePeripheral::characteristicOf(const QString& serviceUuid, const QLowEnergyCharacteristic& c) const
{
    return {serviceUuid, bleUuidString(c.uuid())};
}

void QtBlePeripheral::setNotifyValue(bool enabled, const BleCharacteristic& characteristic)
{
    onQueue([this, enabled, characteristic] {
        const QLowEnergyCharacteristic c = lowEnergyCharacteristic(characteristic);
        const QLowEnergyDescriptor config = c.isValid() ? c.clientCharacteristicConfiguration() : QLowEnergyDescriptor();
        if (!config.isValid()) {
            const BleError error {QStringLiteral("Characteristic does not notify: %1").arg(characteristic.uuid)};
            m_delegate.deliver([&](BlePeripheralDelegate& d) { d.didUpdateNotificationState(*this, characteristic, enabled, error); });
            return;
        }
        service(characteristic.serviceUuid)
            ->writeDescriptor(config, enabled ? QLowEnergyCharacteristic::CCCDEnableNotification
                                              : QLowEnergyCharacteristic::CCCDDisable);
    });
}

void QtBlePeripheral::writeValue(const QByteArray& value, const BleCharacteristic& characteristic, BleWriteType type)
{
    onQueue([this, value, characteristic, type] {
        const QLowEnergyCharacteristic c = lowEnergyCharacteristic(characteristic);
        if (!c.isValid()) {
            qCWarning(lcBle) << "write to unknown characteristic" << characteristic.uuid;
            if (type == BleWriteType::WithResponse) {
                const BleError error {QStringLiteral("No such characteristic: %1").arg(characteristic.uuid)};
                m_delegate.deliver([&](BlePeripheralDelegate& d) { d.didWriteValue(*this, characteristic, error); });
            }
            return;
        }
        service(characteristic.serviceUuid)
            ->writeCharacteristic(c, value, type == BleWriteType::WithResponse
                                                ? QLowEnergyService::WriteWithResponse
                                                : QLowEnergyService::WriteWithoutResponse);
    });
}

} // namespace corvana
