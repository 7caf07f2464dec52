#pragma once

#include "platform/ble/BleDelegateSlot.h"
#include "platform/ble/BleTypes.h"

#include <memory>
#include <vector>

namespace corvana {

class BlePeripheral;

// Events of one remote peripheral, delivered on its central's queue. All optional.
class BlePeripheralDelegate {
public:
    virtual ~BlePeripheralDelegate() = default;

    virtual void didDiscoverServices(BlePeripheral&, const QStringList& /*serviceUuids*/,
                                     const BleOptionalError&) { }
    // Characteristics arrive with their descriptors already discovered.
    virtual void didDiscoverCharacteristics(BlePeripheral&, const QString& /*serviceUuid*/,
                                            const std::vector<BleCharacteristic>&,
                                            const BleOptionalError&) { }
    virtual void didUpdateNotificationState(BlePeripheral&, const BleCharacteristic&,
                                            bool /*enabled*/, const BleOptionalError&) { }
    virtual void didUpdateValue(BlePeripheral&, const BleCharacteristic&, const QByteArray&,
                                const BleOptionalError&) { }
    // Only writes with response are confirmed.
    virtual void didWriteValue(BlePeripheral&, const BleCharacteristic&, const BleOptionalError&) { }
};

// A remote peripheral as its central sees it. One object per device for the life of the
// central, so it can be compared by identity. Callable from any thread; the work and the
// events happen on the central's queue.
class BlePeripheral : public std::enable_shared_from_this<BlePeripheral> {
public:
    virtual ~BlePeripheral() = default;

    // The advertised name; a null string when the peripheral has none.
    virtual QString name() const = 0;
    virtual QString identifier() const = 0;
    virtual BlePeripheralState state() const = 0;

    void setDelegate(BlePeripheralDelegate* delegate) { m_delegate.set(delegate); }
    void clearDelegate(const BlePeripheralDelegate* delegate) { m_delegate.clearIf(delegate); }

    virtual void discoverServices() = 0;
    virtual void discoverCharacteristics(const QString& serviceUuid) = 0;
    virtual void setNotifyValue(bool enabled, const BleCharacteristic& characteristic) = 0;
    virtual void writeValue(const QByteArray& value, const BleCharacteristic& characteristic,
                            BleWriteType type) = 0;

protected:
    BleDelegateSlot<BlePeripheralDelegate> m_delegate;
};

} // namespace corvana
