/*
 * Collects Bluetooth LE callbacks into one mutex-guarded record that a test can poll from another
 * thread. Each callback takes the lock, updates the record and returns; the test hands read() a
 * callable that looks at the record under the same lock. One object can serve a central and its
 * peripherals at once, so both kinds of report land in one place. A test that goes through several
 * links calls reset() between them.
 */
#pragma once

#include "platform/ble/BleCentral.h"

#include <mutex>
#include <utility>

namespace corvana::test {

// Records what a central and its peripherals report, from the central's queue, so that a
// test on the main thread can wait for it.
class BleEventRecorder : public BleCentralDelegate, public BlePeripheralDelegate {
public:
    struct Value {
        QString characteristicUuid;
        QByteArray value;
    };

    struct Events {
        std::vector<BleAdapterState> states;
        std::vector<BleAdvertisement> advertisements;
        // Shared ownership keeps the peripheral alive until another is discovered, reset() runs or
        // the recorder goes.
        std::shared_ptr<BlePeripheral> lastPeripheral;
        int connects = 0;
        std::vector<QString> failures;
        std::vector<BleOptionalError> disconnects;
        // Set on failure too, so a test can wait for discovery to end even when the service list
        // stays empty.
        bool servicesReported = false;
        QStringList services;
        BleOptionalError serviceError;
        std::vector<BleCharacteristic> characteristics;
        std::vector<Value> values;
    };

    void didUpdateState(BleCentral&, BleAdapterState state) override
    {
        std::scoped_lock lock(m_mutex);
        m_events.states.push_back(state);
    }
    void didDiscoverPeripheral(BleCentral&, const std::shared_ptr<BlePeripheral>& peripheral,
                               const BleAdvertisement& advertisement) override
    {
        std::scoped_lock lock(m_mutex);
        m_events.lastPeripheral = peripheral;
        m_events.advertisements.push_back(advertisement);
    }
    void didConnectPeripheral(BleCentral&, const std::shared_ptr<BlePeripheral>&) override
    {
        std::scoped_lock lock(m_mutex);
        ++m_events.connects;
    }
    void didFailToConnectPeripheral(BleCentral&, const std::shared_ptr<BlePeripheral>&, const BleError& error) override
    {
        std::scoped_lock lock(m_mutex);
        m_events.failures.push_back(error.message);
    }
    void didDisconnectPeripheral(BleCentral&, const std::shared_ptr<BlePeripheral>&,
                                 const BleOptionalError& error) override
    {
        std::scoped_lock lock(m_mutex);
        m_events.disconnects.push_back(error);
    }
    void didDiscoverServices(BlePeripheral&, const QStringList& services, const BleOptionalError& error) override
    {
        std::scoped_lock lock(m_mutex);
        m_events.services = services;
        m_events.serviceError = error;
        m_events.servicesReported = true;
    }
    void didDiscoverCharacteristics(BlePeripheral&, const QString&, const std::vector<BleCharacteristic>& found,
                                    const BleOptionalError&) override
    {
        std::scoped_lock lock(m_mutex);
        // The newest report replaces the one before; lists from several services are not joined.
        m_events.characteristics = found;
    }
    void didUpdateValue(BlePeripheral&, const BleCharacteristic& c, const QByteArray& value,
                        const BleOptionalError&) override
    {
        std::scoped_lock lock(m_mutex);
        m_events.values.push_back({c.uuid, value});
    }

    void reset()
    {
        std::scoped_lock lock(m_mutex);
        m_events = Events {};
    }

    // The callable runs under the lock, so it must not call read() or reset() on this recorder:
    // the mutex is not recursive. The plain auto return type hands back a value even if the
    // callable returns a reference, so the result outlives the lock.
    template <typename Read>
    auto read(Read read) const
    {
        std::scoped_lock lock(m_mutex);
        return read(std::as_const(m_events));
    }

private:
    mutable std::mutex m_mutex;
    Events m_events;
};

} // namespace corvana::test
