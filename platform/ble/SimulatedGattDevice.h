#pragma once

#include "platform/ble/BleTypes.h"

#include <optional>

namespace corvana {

// A device that the simulated central reaches over the air: what it advertises, the link
// faults it can show, and its GATT side. The central calls it on its queue; implementations
// guard their own state.
class SimulatedGattDevice {
public:
    struct Notification {
        QString characteristicUuid;
        QByteArray value;
    };

    virtual ~SimulatedGattDevice() = default;

    // Advertising.
    virtual QString name() const = 0;
    virtual QStringList advertisedServices() const = 0;
    virtual int advertisingIntervalMs() const = 0;
    virtual bool isAdvertising() const = 0;

    // Link faults.
    virtual bool isConnectable() const = 0;
    virtual bool failsServiceDiscovery() const = 0;
    // True once per drop the device asked for; the central then ends the link with an error.
    virtual bool takeLinkDrop() = 0;

    // GATT side.
    virtual void linkUp() = 0;
    virtual void linkDown() = 0;
    virtual QStringList services() const = 0;
    virtual QStringList characteristicUuids(const QString& serviceUuid) const = 0;
    virtual bool setNotify(const QString& characteristicUuid, bool enabled) = 0;
    virtual bool write(const QString& characteristicUuid, const QByteArray& value, BleWriteType type) = 0;
    // Lets elapsedMs pass while the link is up.
    virtual void advanceClock(int elapsedMs) = 0;
    // The notification of the next connection event, if any is due.
    virtual std::optional<Notification> nextNotification() = 0;
};

} // namespace corvana
