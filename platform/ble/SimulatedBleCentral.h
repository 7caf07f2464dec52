#pragma once

#include "platform/ble/BleCentral.h"
#include "platform/ble/SimulatedGattDevice.h"

#include <QElapsedTimer>

#include <atomic>
#include <memory>
#include <vector>

class QTimer;

namespace corvana {

class SimulatedBlePeripheral;

// A central that reaches only the simulated devices it was given. Advertising, the link,
// the notifications and all events run on its queue, paced by a 10 ms tick; one notification
// is delivered per queue step so that the host's answers interleave as on a real link.
class SimulatedBleCentral final : public BleCentral {
public:
    static std::shared_ptr<SimulatedBleCentral>
    create(BleCentralDelegate* delegate, std::vector<std::shared_ptr<SimulatedGattDevice>> devices,
           BleAdapterState initialState = BleAdapterState::PoweredOn);
    // Devices of one kind, as callers keep them (amplifiers, sensors).
    template <typename Device>
    static std::shared_ptr<SimulatedBleCentral>
    create(BleCentralDelegate* delegate, const std::vector<std::shared_ptr<Device>>& devices,
           BleAdapterState initialState = BleAdapterState::PoweredOn)
    {
        return create(delegate, std::vector<std::shared_ptr<SimulatedGattDevice>>(devices.begin(), devices.end()),
                      initialState);
    }
    ~SimulatedBleCentral() override;

    BleAdapterState state() const override { return m_state.load(); }
    // The adapter changes state (switched off, reset, ...); reported like a real one.
    void setAdapterState(BleAdapterState state);

    void scanForPeripherals(const QStringList& serviceUuids) override;
    void stopScan() override;
    bool isScanning() const override { return m_scanning.load(); }

    void connectPeripheral(const std::shared_ptr<BlePeripheral>& peripheral) override;
    void cancelPeripheralConnection(const std::shared_ptr<BlePeripheral>& peripheral) override;

private:
    SimulatedBleCentral(BleCentralDelegate* delegate, BleAdapterState initialState);
    void start(std::vector<std::shared_ptr<SimulatedGattDevice>> devices);
    void reportState();
    void tick();
    void advertise(qint64 nowMs);
    // Static: a chain step may outlive the central by one step and must not touch it.
    static void deliverNext(BleQueue& queue, const std::shared_ptr<SimulatedBlePeripheral>& peripheral);
    void endLink(const std::shared_ptr<SimulatedBlePeripheral>& peripheral, const BleOptionalError& error);
    std::shared_ptr<SimulatedBlePeripheral> ownPeripheral(const std::shared_ptr<BlePeripheral>& peripheral) const;

    std::atomic<BleAdapterState> m_state;
    std::atomic<bool> m_scanning {false};

    // Queue only.
    QStringList m_scanServices;
    std::vector<std::shared_ptr<SimulatedBlePeripheral>> m_peripherals;
    std::vector<qint64> m_lastAdvertisedMs;
    QTimer* m_tick = nullptr;
    QElapsedTimer m_clock;
    qint64 m_lastTickMs = 0;
};

} // namespace corvana
