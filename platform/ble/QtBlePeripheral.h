/*
 * Gives the Qt Bluetooth backend its BlePeripheral, with its state split by thread. The device
 * info sits behind a mutex and the link state in an atomic, so both can be read off the queue. The
 * controller, service map, hooks and flags carry no lock and rely on being touched on the
 * central's queue alone. The central hands over its link callbacks with the connect request.
 */
#pragma once

#include "platform/ble/BlePeripheral.h"

#include <QBluetoothDeviceInfo>
#include <QLowEnergyService>

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>

class QLowEnergyController;

namespace corvana {

class BleCentral;

// A remote peripheral reached through Qt Bluetooth. Its controller and service objects are
// created and used on the central's queue only.
class QtBlePeripheral final : public BlePeripheral {
public:
    // Link events for the central, called on the queue.
    struct LinkHooks {
        std::function<void()> connected;
        std::function<void(const BleError&)> failed;
        std::function<void(const BleOptionalError&)> disconnected;
    };

    QtBlePeripheral(std::weak_ptr<BleCentral> central, const QBluetoothDeviceInfo& info);

    QString name() const override;
    QString identifier() const override;
    BlePeripheralState state() const override { return m_state.load(); }

    void discoverServices() override;
    void discoverCharacteristics(const QString& serviceUuid) override;
    void setNotifyValue(bool enabled, const BleCharacteristic& characteristic) override;
    void writeValue(const QByteArray& value, const BleCharacteristic& characteristic,
                    BleWriteType type) override;

    // Called by the central on its queue.
    void updateInfo(const QBluetoothDeviceInfo& info);
    void connectOnQueue(QObject* parent, LinkHooks hooks);
    void cancelOnQueue();
    void closeOnQueue();

private:
    void onQueue(std::function<void()> step);
    void watchService(QLowEnergyService* service, const QString& serviceUuid);
    void reportCharacteristics(QLowEnergyService* service, const QString& serviceUuid, const BleOptionalError& error);
    QLowEnergyService* service(const QString& serviceUuid) const;
    QLowEnergyCharacteristic lowEnergyCharacteristic(const BleCharacteristic& characteristic) const;
    BleCharacteristic characteristicOf(const QString& serviceUuid, const QLowEnergyCharacteristic& c) const;
    void reportLinkError(const BleError& error);
    void dropServices();
    static void dropService(QLowEnergyService* service);

    // Weak, so a peripheral that a caller still holds does not keep the central alive; it has to
    // be locked before each use.
    std::weak_ptr<BleCentral> m_central;
    mutable std::mutex m_infoMutex; // guards m_info, read from any thread
    QBluetoothDeviceInfo m_info;
    // Atomic because state() reads it without the queue or m_infoMutex.
    std::atomic<BlePeripheralState> m_state {BlePeripheralState::Disconnected};

    // Queue only.
    QLowEnergyController* m_controller = nullptr;
    // One entry per service UUID. The pointers are raw, so erasing an entry does not delete its
    // service object.
    std::map<QString, QLowEnergyService*> m_services;
    LinkHooks m_hooks;
    bool m_cancelRequested = false;
    bool m_discoveringServices = false;
    BleOptionalError m_linkError;
};

} // namespace corvana
