#pragma once

#include "platform/ble/BleCentral.h"

#include <QObject>

#include <functional>
#include <memory>

namespace corvana {

// One-shot adapter check with its own central: every adapter report of that central is
// answered on the main thread with 0 powered off, 1 unsupported, 2 unauthorized, 3 any
// other state.
class NSCheckDeviceBluetooth : public QObject, private corvana::BleCentralDelegate {
public:
    using StatusHandler = std::function<void(qint64 status)>;

    static constexpr qint64 kPoweredOff = 0;
    static constexpr qint64 kUnsupported = 1;
    static constexpr qint64 kUnauthorized = 2;
    static constexpr qint64 kOther = 3;

    // Stores the handler in the shared checker and starts a check; always true.
    static bool checkDeviceBluetoothStatus(StatusHandler handler);
    static NSCheckDeviceBluetooth& shared();

    void start_check();
    // Ends the check and its central. Runs by itself when the application quits: a central
    // left running would go on using its thread while the process tears Qt down.
    void stop_check();
    const std::shared_ptr<corvana::BleCentral>& manager() const { return m_manager; }

private:
    NSCheckDeviceBluetooth() = default;
    void didUpdateState(corvana::BleCentral& central, corvana::BleAdapterState state) override;

    StatusHandler m_handler;
    std::shared_ptr<corvana::BleCentral> m_manager;
};

} // namespace corvana
