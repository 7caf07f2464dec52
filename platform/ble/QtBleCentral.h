#pragma once

#include "platform/ble/BleCentral.h"

#include <QBluetoothDeviceInfo>

#include <atomic>
#include <map>

class QBluetoothDeviceDiscoveryAgent;
class QBluetoothLocalDevice;

namespace corvana {

class QtBlePeripheral;

// The system's Bluetooth (BlueZ) through Qt Bluetooth. Every Qt Bluetooth object lives on
// the central's queue; events leave it only through the delegates, on the queue. Without an
// adapter it reports "unsupported" and refuses to scan.
class QtBleCentral final : public BleCentral {
public:
    static std::shared_ptr<QtBleCentral> create(BleCentralDelegate* delegate);
    ~QtBleCentral() override;

    BleAdapterState state() const override { return m_state.load(); }

    void scanForPeripherals(const QStringList& serviceUuids) override;
    void stopScan() override;
    bool isScanning() const override { return m_scanning.load(); }

    void connectPeripheral(const std::shared_ptr<BlePeripheral>& peripheral) override;
    void cancelPeripheralConnection(const std::shared_ptr<BlePeripheral>& peripheral) override;

private:
    explicit QtBleCentral(BleCentralDelegate* delegate);
    void probeAdapter();
    void setState(BleAdapterState state);
    void startDiscovery();
    void onDeviceSeen(const QBluetoothDeviceInfo& info);
    std::shared_ptr<QtBlePeripheral> peripheralFor(const QBluetoothDeviceInfo& info);
    std::shared_ptr<QtBlePeripheral> ownPeripheral(const std::shared_ptr<BlePeripheral>& peripheral) const;

    std::atomic<BleAdapterState> m_state {BleAdapterState::Unknown};
    std::atomic<bool> m_scanning {false};

    // Queue only.
    QBluetoothLocalDevice* m_adapter = nullptr;
    QBluetoothDeviceDiscoveryAgent* m_agent = nullptr;
    QStringList m_scanServices;
    std::map<QString, std::shared_ptr<QtBlePeripheral>> m_peripherals; // by address
};

} // namespace corvana
