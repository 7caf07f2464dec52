#pragma once

#include "devices/ZKStressDevice.h"

#include <QStringList>

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

namespace corvana {

class MainThreadTimer;
class MEDXINGSpO2;

class SerialPort;

// The device library's entry for the application: the serial ports (polled every 2.0 s), the
// device models as ready-made drivers, one port and driver bound per role (PortType), opening a
// role's port with its driver's line settings, and forwarding load, blood-pressure and SpO2
// requests to the role's driver. Devices report to their drivers' callback objects.
// Thread: any (device control thread and main thread); the poll runs on the main thread.
class StressECGDeviceManager
{
public:
    using Drivers = std::vector<std::shared_ptr<ZKStressDevice>>;
    using PortNamesHandler = std::function<void(const QStringList&)>;

    static constexpr int kPollIntervalMs = 2000;
    // How long opening a port from another thread waits for the port's answer.
    static constexpr int kOpenTimeoutMs = 3000;

    static StressECGDeviceManager& share();

    // One per process through share(); tests make their own.
    StressECGDeviceManager();
    ~StressECGDeviceManager();
    StressECGDeviceManager(const StressECGDeviceManager&) = delete;
    StressECGDeviceManager& operator=(const StressECGDeviceManager&) = delete;

    std::shared_ptr<ZKStressPortDelegate> delegate() const;
    void setDelegate(std::shared_ptr<ZKStressPortDelegate> delegate);

    // Model lists.
    QStringList getDeivceType() const;
    std::optional<Drivers> getDeviceByTypeWithType(const QString& type);
    Drivers getSpO2Devices();
    std::shared_ptr<ZKStressDevice> getSelectedWithDevice(const QString& name, int type);
    // The kind whose model list holds that name; none for any other name. Reads no state and
    // changes none, unlike the list and selection calls above.
    static std::optional<StressDeviceType> typeOfDeviceName(const QString& name);

    // Ports: the display names, read on first use; starts the poll.
    QStringList getPortWithIsSpO2(bool isSpO2);
    void port(); // one poll step
    void setGetPortsName(PortNamesHandler handler);
    PortNamesHandler getPortsName() const;
    void setGetPortsNameWithSpO2(PortNamesHandler handler);
    PortNamesHandler getPortsNameWithSpO2() const;
    // Binds the listed port of that name to the role. A name that is empty or not in the list
    // leaves the role without a port: the port bound before is closed (unless another role has
    // it) and the role's driver let go of it, so nothing reaches a port the settings do not name.
    void selectedPortWithPort(const QString& name, int type);
    // True only when the role has a port and a driver and the port is open.
    bool openPortWithType(int type);
    void closePort();

    // Forwarding to the role drivers; a role without a driver drops the call.
    void setLoadWithKmph_or_power(float kmph_or_power, float grade);
    void requestLoad();
    void startStressDevice();
    void stopStressDevice();
    void deviceState();
    void startBPWithIsPeripheral(bool isPeripheral);
    void breakBPWithIsPeripheral(bool isPeripheral);
    void requestBPWithIsPeripheral(bool isPeripheral);
    void clearBPWithIsPeripheral(bool isPeripheral);
    void startSpO2WithType(int type);
    void stopSpO2WithType(int type);

    // The Bluetooth SpO2 sensor's driver, when one is handed over; nothing here makes one.
    std::shared_ptr<MEDXINGSpO2> bluetoothSpO2() const;
    void setBluetoothSpO2(std::shared_ptr<MEDXINGSpO2> driver);
    // True when that driver has found its sensor under this name.
    bool isSpO2BluetoothWithName(const QString& name) const;
    std::optional<QString> getSpO2BlueToothName() const;
    // Connects the sensor found; nothing before one is found.
    void connectBluetoothSpO2();

    std::optional<std::vector<std::shared_ptr<corvana::SerialPort>>> ports() const;
    Drivers devices() const;
    Drivers SpO2Devices() const;
    std::shared_ptr<corvana::SerialPort> devicePort() const;
    std::shared_ptr<corvana::SerialPort> BPPort() const;
    std::shared_ptr<corvana::SerialPort> SpO2Port() const;
    std::shared_ptr<ZKStressDevice> currentDevice() const;
    std::shared_ptr<ZKStressDevice> BPD() const;
    std::shared_ptr<ZKStressDevice> SpO2D() const;

private:
    static Drivers makeSpO2Devices();
    static QStringList namesOf(const std::vector<std::shared_ptr<corvana::SerialPort>>& ports);
    // Same names regardless of order.
    static bool sameNames(const QStringList& current, const QStringList& stored);
    bool openPort(const std::shared_ptr<corvana::SerialPort>& port, const std::shared_ptr<ZKStressDevice>& driver);
    // Under mutex_: clears the role's port; the port no other role holds, and the role's driver.
    std::pair<std::shared_ptr<corvana::SerialPort>, std::shared_ptr<ZKStressDevice>> unbindRole(int type);
    template <typename F>
    void withBPDriver(bool isPeripheral, bool assignDevicePort, F&& call);

    mutable std::mutex mutex_; // guards every field below; never held while calling a driver
    std::shared_ptr<ZKStressPortDelegate> delegate_;
    std::optional<std::vector<std::shared_ptr<corvana::SerialPort>>> ports_;
    Drivers devices_;
    std::shared_ptr<corvana::SerialPort> devicePort_;
    std::shared_ptr<corvana::SerialPort> BPPort_;
    std::shared_ptr<corvana::SerialPort> SpO2Port_;
    std::shared_ptr<ZKStressDevice> currentDevice_;
    std::shared_ptr<ZKStressDevice> BPD_;
    std::shared_ptr<ZKStressDevice> SpO2D_;
    Drivers SpO2Devices_;
    // The lists last handed to the installed listeners; none before a listener has heard one.
    std::optional<QStringList> portNames_;
    PortNamesHandler getPortsName_;
    std::optional<QStringList> portNamesWithSpO2_;
    PortNamesHandler getPortsNameWithSpO2_;
    std::unique_ptr<MainThreadTimer> timer_;
    bool getPortIsSpO2_ = false;
    std::shared_ptr<MEDXINGSpO2> bluetoothSpO2_;
};

} // namespace corvana
