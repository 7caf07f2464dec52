#pragma once

#include "acquisition/link/NSQORVADevice.h"
#include "acquisition/link/NSQORVAScanDelegate.h"
#include "platform/ble/BleCentral.h"

#include <QObject>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

class QTimer;

namespace corvana {

// Finds the amplifiers that advertise the amplifier service under a name "QORVA" and five
// digits, keeps the list of found ones and reports new and lost names. It owns the one
// Bluetooth central of the program and its queue, which connections borrow.
//
// Threads: called on the main thread; advertisements and adapter reports arrive on the
// Bluetooth queue; the delegate, the adapter callbacks and the lost-device sweep run on the
// main thread. peripherals_mutex guards the list.
class NSQORVAScan : public QObject, private corvana::BleCentralDelegate {
public:
    static constexpr double kDefaultTimeoutSeconds = 20.0;
    static constexpr int kLostDeviceSweepMs = 800;

    NSQORVAScan();
    ~NSQORVAScan() override;

    void start_scan();
    void stop_scan();
    // The found amplifier of exactly this name, or none.
    std::shared_ptr<NSQORVADevice> getQORVADeviceWithName(const QString& name) const;

    // Not owned; clear it before the delegate goes away.
    NSQORVAScanDelegate* delegate() const { return m_delegate; }
    void setDelegate(NSQORVAScanDelegate* delegate) { m_delegate = delegate; }

    bool scaning() const { return m_scaning; }
    const std::shared_ptr<corvana::BleCentral>& manager() const { return m_manager; }
    corvana::BleQueue* currentQueue() const { return m_manager ? &m_manager->queue() : nullptr; }

    void setBluetooth_off_handler(std::function<void()> handler) { m_bluetoothOffHandler = std::move(handler); }
    void setUnsupport_handler(std::function<void()> handler) { m_unsupportHandler = std::move(handler); }
    void setUnauthorized_handler(std::function<void()> handler) { m_unauthorizedHandler = std::move(handler); }

    double timeout() const { return m_timeout; }
    void setTimeout(double seconds) { m_timeout = seconds; }

    // An advertised name of an amplifier the scanner lists.
    static bool isAmplifierName(const QString& name);

private:
    void didUpdateState(corvana::BleCentral& central, corvana::BleAdapterState state) override;
    void didDiscoverPeripheral(corvana::BleCentral& central, const std::shared_ptr<corvana::BlePeripheral>& peripheral,
                               const corvana::BleAdvertisement& advertisement) override;
    void scanForAmplifiers(corvana::BleCentral& central);
    void onMain(std::function<void()> step);
    void reportAdapterProblem(const std::function<void()>& handler);
    void create_timeout();
    void sweepLostDevice();

    NSQORVAScanDelegate* m_delegate = nullptr;
    std::atomic<bool> m_scaning {false};
    std::shared_ptr<corvana::BleCentral> m_manager;
    std::function<void()> m_bluetoothOffHandler;
    std::function<void()> m_unsupportHandler;
    std::function<void()> m_unauthorizedHandler;
    std::atomic<double> m_timeout {kDefaultTimeoutSeconds};

    mutable std::mutex peripherals_mutex;
    std::vector<std::shared_ptr<NSQORVADevice>> peripherals_array;

    std::unique_ptr<QTimer> remove_timeout_device_timer;
    std::atomic<bool> m_sweepWanted {false};
};

} // namespace corvana
