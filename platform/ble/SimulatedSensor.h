#pragma once

#include "platform/ble/SimulatedGattDevice.h"

#include <deque>
#include <mutex>
#include <vector>

namespace corvana {

// A sensor peripheral in process (a pulse oximeter, ...): it advertises its name, offers the
// services and characteristics it is given, and sends each value handed to notify() as one
// notification, as long as the host has subscribed to that characteristic.
//
// Thread: the GATT side is driven by the simulated central on its queue; the test side may
// be called from any thread. One mutex guards all state.
class SimulatedSensor : public SimulatedGattDevice {
public:
    struct Service {
        QString uuid;
        QStringList characteristicUuids;
    };

    struct Settings {
        QString name;
        QStringList advertisedServices;
        std::vector<Service> services;
        int advertisingIntervalMs = 100;
    };

    explicit SimulatedSensor(Settings settings);

    // Sends the value at the next connection event. A value for a characteristic the host
    // has not subscribed to is not sent, as on a real link; that returns false.
    bool notify(const QString& characteristicUuid, const QByteArray& value);
    bool isSubscribed(const QString& characteristicUuid) const;
    // The sensor drops the link at the next connection event (out of range, switched off).
    void dropLink();
    // A sensor busy with another host refuses connections.
    void setConnectable(bool connectable);

    QString name() const override { return m_settings.name; }
    QStringList advertisedServices() const override { return m_settings.advertisedServices; }
    int advertisingIntervalMs() const override { return m_settings.advertisingIntervalMs; }
    bool isAdvertising() const override { return true; }
    bool isConnectable() const override;
    bool failsServiceDiscovery() const override { return false; }
    bool takeLinkDrop() override;

    void linkUp() override;
    void linkDown() override;
    QStringList services() const override;
    QStringList characteristicUuids(const QString& serviceUuid) const override;
    bool setNotify(const QString& characteristicUuid, bool enabled) override;
    // Nothing of a sensor is writable.
    bool write(const QString&, const QByteArray&, BleWriteType) override { return false; }
    void advanceClock(int) override { }
    std::optional<Notification> nextNotification() override;

private:
    bool offers(const QString& characteristicUuid) const;

    const Settings m_settings;

    mutable std::mutex m_mutex;
    bool m_linkDropPending = false;
    bool m_connectable = true;
    // Subscriptions and unsent values end with the link.
    QStringList m_subscribed;
    std::deque<Notification> m_pending;
};

} // namespace corvana
