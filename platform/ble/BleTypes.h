#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

namespace corvana {

// Adapter states in the order a central reports them.
enum class BleAdapterState { Unknown, Resetting, Unsupported, Unauthorized, PoweredOff, PoweredOn };

enum class BlePeripheralState { Disconnected, Connecting, Connected, Disconnecting };

enum class BleWriteType { WithResponse, WithoutResponse };

// A failure reported by the Bluetooth stack or by the link itself.
struct BleError {
    QString message;
};

using BleOptionalError = std::optional<BleError>;

// One characteristic of a remote service. UUIDs are written as the stack prints them:
// "FEFB" for a 16-bit UUID, upper-case 8-4-4-4-12 text otherwise.
struct BleCharacteristic {
    QString serviceUuid;
    QString uuid;

    bool operator==(const BleCharacteristic&) const = default;
};

// What one advertisement carried.
struct BleAdvertisement {
    QString localName;
    QStringList serviceUuids;
};

} // namespace corvana
