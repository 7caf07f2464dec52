#pragma once

#include "platform/ble/BlePeripheral.h"

#include <QString>

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>

namespace corvana {

// One found amplifier, shared by the scanner's list, the application and the connection.
// The scanner writes last_found_date on the Bluetooth queue; the connection writes rate,
// deviceId, batVol and isReady there; the application reads them on the main thread.
class NSQORVADevice {
public:
    using Clock = std::chrono::steady_clock;

    explicit NSQORVADevice(std::shared_ptr<corvana::BlePeripheral> peripheral);

    const std::shared_ptr<corvana::BlePeripheral>& peripheral() const { return m_peripheral; }

    int rate() const { return m_rate; }
    void setRate(int rate) { m_rate = rate; }
    int batVol() const { return m_batVol; }
    void setBatVol(int batVol) { m_batVol = batVol; }
    bool isReady() const { return m_isReady; }
    void setIsReady(bool isReady) { m_isReady = isReady; }

    QString deviceId() const;
    void setDeviceId(const QString& deviceId);
    Clock::time_point last_found_date() const;
    void setLast_found_date(Clock::time_point date);

    // The name of the amplifier connected last, kept in the user settings.
    static bool saveLastConnectDeviceName(const QString& name);
    static QString lastConnectedDevice();

private:
    const std::shared_ptr<corvana::BlePeripheral> m_peripheral;
    std::atomic<int> m_rate {0};
    std::atomic<int> m_batVol {0};
    std::atomic<bool> m_isReady {false};

    mutable std::mutex m_mutex; // guards the two fields below
    QString m_deviceId;
    Clock::time_point m_lastFoundDate;
};

} // namespace corvana
