#pragma once

#include "platform/ble/BleDelegateSlot.h"
#include "platform/ble/BleQueue.h"
#include "platform/ble/BlePeripheral.h"

#include <functional>
#include <memory>

namespace corvana {

class BleCentral;

// Events of a central, delivered on its queue. All optional.
class BleCentralDelegate {
public:
    virtual ~BleCentralDelegate() = default;

    virtual void didUpdateState(BleCentral&, BleAdapterState) { }
    virtual void didDiscoverPeripheral(BleCentral&, const std::shared_ptr<BlePeripheral>&,
                                       const BleAdvertisement&) { }
    virtual void didConnectPeripheral(BleCentral&, const std::shared_ptr<BlePeripheral>&) { }
    virtual void didFailToConnectPeripheral(BleCentral&, const std::shared_ptr<BlePeripheral>&,
                                            const BleError&) { }
    // No error when the host cancelled the link; an error when it dropped.
    virtual void didDisconnectPeripheral(BleCentral&, const std::shared_ptr<BlePeripheral>&,
                                         const BleOptionalError&) { }
};

// The Bluetooth LE central: adapter state, scanning, connecting. It owns the queue on which
// all its events arrive. Created through create() so that tests and the demo can put the
// simulated backend in place of the system's Bluetooth.
class BleCentral : public std::enable_shared_from_this<BleCentral> {
public:
    using Factory = std::function<std::shared_ptr<BleCentral>(BleCentralDelegate*)>;

    // A central of the chosen backend (Qt Bluetooth unless setFactory chose another).
    // The delegate is in place before the first state report.
    static std::shared_ptr<BleCentral> create(BleCentralDelegate* delegate);
    // Chooses the backend of later create() calls; an empty factory restores Qt Bluetooth.
    static void setFactory(Factory factory);

    virtual ~BleCentral() = default;

    BleCentral(const BleCentral&) = delete;
    BleCentral& operator=(const BleCentral&) = delete;

    virtual BleAdapterState state() const = 0;

    void setDelegate(BleCentralDelegate* delegate) { m_delegate.set(delegate); }
    void clearDelegate(const BleCentralDelegate* delegate) { m_delegate.clearIf(delegate); }
    BleCentralDelegate* delegate() const { return m_delegate.get(); }

    BleQueue& queue() { return m_queue; }

    // Reports every advertisement of a peripheral offering one of the services (any
    // peripheral when the list is empty). Ignored unless the adapter is powered on.
    virtual void scanForPeripherals(const QStringList& serviceUuids) = 0;
    virtual void stopScan() = 0;
    virtual bool isScanning() const = 0;

    virtual void connectPeripheral(const std::shared_ptr<BlePeripheral>& peripheral) = 0;
    virtual void cancelPeripheralConnection(const std::shared_ptr<BlePeripheral>& peripheral) = 0;

protected:
    BleCentral(const QString& queueLabel, BleCentralDelegate* delegate);

    // Owns a new central. Its last owner may let go in a step on the central's own queue,
    // which cannot wait for itself to end: the delete is then handed to another thread.
    template <typename Central>
    static std::shared_ptr<Central> adopt(Central* central)
    {
        return std::shared_ptr<Central>(central, [](Central* released) { release(released); });
    }

    BleDelegateSlot<BleCentralDelegate> m_delegate;

private:
    static void release(BleCentral* central);

    BleQueue m_queue;
};

} // namespace corvana
