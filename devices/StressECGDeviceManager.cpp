#include "devices/StressECGDeviceManager.h"

#include "devices/MainThreadTimer.h"
#include "devices/drivers/BPDevice.h"
#include "devices/drivers/ErgolineP10.h"
#include "devices/drivers/ErgometricsP3.h"
#include "devices/drivers/ErgosanaP10.h"
#include "devices/drivers/LodeErgometer38K4.h"
#include "devices/drivers/LodeOEMTreadmill.h"
#include "devices/drivers/LodeTreadmill.h"
#include "devices/drivers/MEDXINGPort.h"
#include "devices/drivers/MEDXINGSpO2.h"
#include "devices/drivers/TM_400V2.h"
#include "devices/drivers/TrackMaster.h"
#include "devices/drivers/ZKBicycle.h"
#include "platform/serial/SerialPort.h"
#include "platform/serial/SerialPortManager.h"

#include <cstdio>
#include <tuple>
#include <utility>

namespace corvana {

namespace {

using Exercise = ZKStressDevice::Exercise;

template <typename Driver>
std::shared_ptr<ZKStressDevice> model(int treadmill, const char* name, int baud, int bpSpO2, bool canStopBP,
                                      bool autoSend)
{
    return std::make_shared<Driver>(Exercise{.Treadmill_or_Ergometer = treadmill, .name = QString::fromLatin1(name),
                                             .baud = baud, .databits = 8, .stopbits = 1, .parity = 0,
                                             .getWithBP_SpO2 = bpSpO2, .setWithBP_SpO2 = bpSpO2,
                                             .canStopBP = canStopBP, .autoSend = autoSend, .actualLoad = true});
}

StressECGDeviceManager::Drivers treadmills()
{
    return {model<TM_400V2>(1, "TM-400V2", 4800, 0, false, true),
            model<LodeOEMTreadmill>(1, "LodeOEMTreadmill", 19200, 0, true, true),
            model<LodeTreadmill>(1, "LodeTreadmill", 38400, 3, true, true),
            model<TrackMaster>(1, "TrackMaster", 4800, 0, true, true)};
}

StressECGDeviceManager::Drivers ergometers()
{
    return {model<ZKBicycle>(0, "ZKBicycle", 38400, 0, true, true),
            model<LodeErgometer38K4>(0, "Ergometer38K4", 38400, 3, true, true),
            model<ErgolineP10>(0, "ErgolineK2.4P10", 4800, 3, false, false),
            model<ErgosanaP10>(0, "ErgosanaK4.8P10", 4800, 3, true, true),
            model<ErgometricsP3>(0, "ErgometricsK2.4P3", 4800, 0, true, true)};
}

void writeLine(const QString& line)
{
    std::printf("%s\n", qPrintable(line));
    std::fflush(stdout);
}

} // namespace

StressECGDeviceManager& StressECGDeviceManager::share()
{
    static StressECGDeviceManager manager;
    return manager;
}

StressECGDeviceManager::StressECGDeviceManager() = default;
StressECGDeviceManager::~StressECGDeviceManager() = default;

std::shared_ptr<ZKStressPortDelegate> StressECGDeviceManager::delegate() const
{
    std::scoped_lock lock(mutex_);
    return delegate_;
}

void StressECGDeviceManager::setDelegate(std::shared_ptr<ZKStressPortDelegate> delegate)
{
    std::scoped_lock lock(mutex_);
    delegate_ = std::move(delegate);
}

QStringList StressECGDeviceManager::getDeivceType() const
{
    return {toString(StressDeviceType::Treadmill), toString(StressDeviceType::Ergometer)};
}

std::optional<StressECGDeviceManager::Drivers> StressECGDeviceManager::getDeviceByTypeWithType(const QString& type)
{
    const auto kind = stressDeviceTypeFromString(type);
    if (!kind)
        return std::nullopt;
    Drivers list = *kind == StressDeviceType::Treadmill ? treadmills() : ergometers();
    std::scoped_lock lock(mutex_);
    devices_ = list;
    return list;
}

std::optional<StressDeviceType> StressECGDeviceManager::typeOfDeviceName(const QString& name)
{
    for (const StressDeviceType type : {StressDeviceType::Treadmill, StressDeviceType::Ergometer}) {
        for (const auto& driver : type == StressDeviceType::Treadmill ? treadmills() : ergometers()) {
            if (driver->name() == name)
                return type;
        }
    }
    return std::nullopt;
}

StressECGDeviceManager::Drivers StressECGDeviceManager::makeSpO2Devices()
{
    return {std::make_shared<MEDXINGPort>(ZKStressDevice::SpO2{.name = "MEDXINGPort", .baud = 9600, .databits = 8,
                                                               .stopbits = 1, .parity = 0})};
}

StressECGDeviceManager::Drivers StressECGDeviceManager::getSpO2Devices()
{
    Drivers list = makeSpO2Devices();
    std::scoped_lock lock(mutex_);
    SpO2Devices_ = list;
    return list;
}

std::shared_ptr<ZKStressDevice> StressECGDeviceManager::getSelectedWithDevice(const QString& name, int type)
{
    std::scoped_lock lock(mutex_);
    const auto pick = [&](const Drivers& list, std::shared_ptr<ZKStressDevice>& chosen) {
        for (const auto& driver : list) {
            if (driver->name() && *driver->name() == name)
                chosen = driver;
        }
    };
    if (type == PortTypeDevice) {
        pick(devices_, currentDevice_);
        return currentDevice_;
    }
    if (type == PortTypeSpO2) {
        if (SpO2Devices_.empty())
            SpO2Devices_ = makeSpO2Devices();
        pick(SpO2Devices_, SpO2D_);
        if (SpO2D_)
            writeLine(QStringLiteral("SpO2 driver: ") + SpO2D_->name().value_or(QString()));
        return SpO2D_;
    }
    return nullptr;
}

QStringList StressECGDeviceManager::namesOf(const std::vector<std::shared_ptr<corvana::SerialPort>>& ports)
{
    QStringList names;
    for (const auto& p : ports)
        names << p->name();
    return names;
}

bool StressECGDeviceManager::sameNames(const QStringList& current, const QStringList& stored)
{
    if (current.size() != stored.size())
        return false;
    for (const QString& name : current) {
        if (!stored.contains(name))
            return false;
    }
    return true;
}

QStringList StressECGDeviceManager::getPortWithIsSpO2(bool isSpO2)
{
    bool readList = false;
    {
        std::scoped_lock lock(mutex_);
        getPortIsSpO2_ = isSpO2;
        readList = !ports_.has_value();
    }
    if (readList) {
        auto listed = corvana::SerialPortManager::shared().availablePorts();
        std::scoped_lock lock(mutex_);
        ports_ = std::move(listed);
    }
    std::scoped_lock lock(mutex_);
    // Poll even when no port is there yet, so a device plugged in later is found.
    if (!timer_) {
        timer_ = std::make_unique<MainThreadTimer>(kPollIntervalMs, [this] { port(); });
        timer_->start();
    }
    return namesOf(*ports_);
}

void StressECGDeviceManager::port()
{
    auto listed = corvana::SerialPortManager::shared().availablePorts();
    const QStringList names = namesOf(listed);
    PortNamesHandler spo2Handler;
    PortNamesHandler handler;
    {
        std::scoped_lock lock(mutex_);
        ports_ = std::move(listed);
        if (getPortIsSpO2_ && getPortsNameWithSpO2_ && !(portNamesWithSpO2_ && sameNames(names, *portNamesWithSpO2_))) {
            portNamesWithSpO2_ = names;
            spo2Handler = getPortsNameWithSpO2_;
        }
        if (getPortsName_ && !(portNames_ && sameNames(names, *portNames_))) {
            portNames_ = names;
            handler = getPortsName_;
        }
    }
    if (spo2Handler)
        spo2Handler(names);
    if (handler)
        handler(names);
}

void StressECGDeviceManager::setGetPortsName(PortNamesHandler handler)
{
    std::scoped_lock lock(mutex_);
    getPortsName_ = std::move(handler);
    portNames_.reset(); // a new listener hears the list at the next poll
}

StressECGDeviceManager::PortNamesHandler StressECGDeviceManager::getPortsName() const
{
    std::scoped_lock lock(mutex_);
    return getPortsName_;
}

void StressECGDeviceManager::setGetPortsNameWithSpO2(PortNamesHandler handler)
{
    std::scoped_lock lock(mutex_);
    getPortsNameWithSpO2_ = std::move(handler);
    portNamesWithSpO2_.reset();
}

StressECGDeviceManager::PortNamesHandler StressECGDeviceManager::getPortsNameWithSpO2() const
{
    std::scoped_lock lock(mutex_);
    return getPortsNameWithSpO2_;
}

void StressECGDeviceManager::selectedPortWithPort(const QString& name, int type)
{
    std::shared_ptr<corvana::SerialPort> released;
    std::shared_ptr<ZKStressDevice> driver;
    {
        std::scoped_lock lock(mutex_);
        if (name.isEmpty() || !ports_)
            writeLine(QStringLiteral("串口未初始化 请先调用getPortWithIsSpO2方法"));
        std::shared_ptr<corvana::SerialPort> found;
        for (const auto& p : ports_ ? *ports_ : std::vector<std::shared_ptr<corvana::SerialPort>>{}) {
            if (!name.isEmpty() && p->name() == name)
                found = p;
        }
        if (!found) {
            std::tie(released, driver) = unbindRole(type);
        } else if (type == PortTypeDevice) {
            devicePort_ = found;
        } else if (type == PortTypeBP) {
            BPD_ = std::make_shared<BPDevice>(ZKStressDevice::BP{.baud = 9600, .databits = 8, .stopbits = 1,
                                                                 .parity = 0, .autoSend = true, .canStopBP = true});
            BPPort_ = found;
        } else if (type == PortTypeSpO2) {
            SpO2Port_ = found;
        }
    }
    // A port the settings no longer name neither hears the role's driver nor reports to it.
    if (driver)
        driver->setSerialPort(nullptr);
    if (released)
        released->close();
}

std::pair<std::shared_ptr<corvana::SerialPort>, std::shared_ptr<ZKStressDevice>>
StressECGDeviceManager::unbindRole(int type)
{
    std::shared_ptr<corvana::SerialPort>* port = type == PortTypeDevice ? &devicePort_
        : type == PortTypeBP                                           ? &BPPort_
        : type == PortTypeSpO2                                         ? &SpO2Port_
                                                                       : nullptr;
    if (!port || !*port)
        return {};
    const auto driver = type == PortTypeDevice ? currentDevice_ : type == PortTypeBP ? BPD_ : SpO2D_;
    const auto old = std::exchange(*port, nullptr);
    const bool shared = old == devicePort_ || old == BPPort_ || old == SpO2Port_;
    return {shared ? nullptr : old, driver};
}

bool StressECGDeviceManager::openPort(const std::shared_ptr<corvana::SerialPort>& port,
                                      const std::shared_ptr<ZKStressDevice>& driver)
{
    driver->setSerialPort(port);
    if (!driver->stopbits() || !driver->parity())
        return false;
    port->setBaudRate(driver->baud());
    port->setStopBits(*driver->stopbits());
    port->setParity(corvana::SerialParity::None);
    return port->openAndWait(kOpenTimeoutMs);
}

bool StressECGDeviceManager::openPortWithType(int type)
{
    std::shared_ptr<corvana::SerialPort> port;
    std::shared_ptr<ZKStressDevice> driver;
    {
        std::scoped_lock lock(mutex_);
        if (type == PortTypeDevice) {
            port = devicePort_;
            driver = currentDevice_;
        } else if (type == PortTypeBP) {
            port = BPPort_;
            driver = BPD_;
        } else if (type == PortTypeSpO2) {
            port = SpO2Port_;
            driver = SpO2D_;
        }
    }
    if (!port || !driver)
        return false;
    return openPort(port, driver);
}

void StressECGDeviceManager::closePort()
{
    if (auto port = devicePort())
        port->close();
}

void StressECGDeviceManager::setLoadWithKmph_or_power(float kmph_or_power, float grade)
{
    if (auto d = currentDevice())
        d->setLoad(kmph_or_power, grade);
}

void StressECGDeviceManager::requestLoad()
{
    if (auto d = currentDevice())
        d->requestLoad();
}

void StressECGDeviceManager::startStressDevice()
{
    if (auto d = currentDevice())
        d->startDeivce();
}

void StressECGDeviceManager::stopStressDevice()
{
    if (auto d = currentDevice())
        d->stopStressDevice();
}

void StressECGDeviceManager::deviceState()
{
    if (auto d = currentDevice())
        d->deviceState();
}

// The separate monitor (peripheral) gets its port assigned again before every request.
template <typename F>
void StressECGDeviceManager::withBPDriver(bool isPeripheral, bool assignDevicePort, F&& call)
{
    std::shared_ptr<ZKStressDevice> driver;
    std::shared_ptr<corvana::SerialPort> port;
    {
        std::scoped_lock lock(mutex_);
        driver = isPeripheral ? BPD_ : currentDevice_;
        port = isPeripheral ? BPPort_ : devicePort_;
    }
    if (!driver)
        return;
    if (isPeripheral || assignDevicePort)
        driver->setSerialPort(port);
    call(*driver);
}

void StressECGDeviceManager::startBPWithIsPeripheral(bool isPeripheral)
{
    withBPDriver(isPeripheral, true, [](ZKStressDevice& d) { d.startBP(); });
}

void StressECGDeviceManager::breakBPWithIsPeripheral(bool isPeripheral)
{
    withBPDriver(isPeripheral, false, [](ZKStressDevice& d) { d.breakBP(); });
}

void StressECGDeviceManager::requestBPWithIsPeripheral(bool isPeripheral)
{
    withBPDriver(isPeripheral, false, [](ZKStressDevice& d) { d.requestBP(); });
}

void StressECGDeviceManager::clearBPWithIsPeripheral(bool isPeripheral)
{
    withBPDriver(isPeripheral, false, [](ZKStressDevice& d) { d.clearBP(); });
}

void StressECGDeviceManager::startSpO2WithType(int type)
{
    std::shared_ptr<ZKStressDevice> driver;
    {
        std::scoped_lock lock(mutex_);
        driver = type == PortTypeDevice ? currentDevice_ : type == PortTypeBP ? BPD_ : type == PortTypeSpO2 ? SpO2D_ : nullptr;
    }
    if (driver)
        driver->requestSpO2();
}

void StressECGDeviceManager::stopSpO2WithType(int type)
{
    // Only the monitor's SpO2 reading is a request; the others stream and have nothing to stop.
    if (type != PortTypeBP)
        return;
    if (auto driver = BPD())
        driver->requestSpO2();
}

std::shared_ptr<MEDXINGSpO2> StressECGDeviceManager::bluetoothSpO2() const
{
    std::scoped_lock lock(mutex_);
    return bluetoothSpO2_;
}

void StressECGDeviceManager::setBluetoothSpO2(std::shared_ptr<MEDXINGSpO2> driver)
{
    std::scoped_lock lock(mutex_);
    bluetoothSpO2_ = std::move(driver);
}

std::optional<QString> StressECGDeviceManager::getSpO2BlueToothName() const
{
    const auto driver = bluetoothSpO2();
    const auto sensor = driver ? driver->peripheral() : nullptr;
    return sensor ? std::optional<QString>(sensor->name()) : std::nullopt;
}

bool StressECGDeviceManager::isSpO2BluetoothWithName(const QString& name) const
{
    return getSpO2BlueToothName() == name;
}

void StressECGDeviceManager::connectBluetoothSpO2()
{
    if (auto driver = bluetoothSpO2())
        driver->connectPeripheral();
}

std::optional<std::vector<std::shared_ptr<corvana::SerialPort>>> StressECGDeviceManager::ports() const
{
    std::scoped_lock lock(mutex_);
    return ports_;
}

StressECGDeviceManager::Drivers StressECGDeviceManager::devices() const
{
    std::scoped_lock lock(mutex_);
    return devices_;
}

StressECGDeviceManager::Drivers StressECGDeviceManager::SpO2Devices() const
{
    std::scoped_lock lock(mutex_);
    return SpO2Devices_;
}

std::shared_ptr<corvana::SerialPort> StressECGDeviceManager::devicePort() const
{
    std::scoped_lock lock(mutex_);
    return devicePort_;
}

std::shared_ptr<corvana::SerialPort> StressECGDeviceManager::BPPort() const
{
    std::scoped_lock lock(mutex_);
    return BPPort_;
}

std::shared_ptr<corvana::SerialPort> StressECGDeviceManager::SpO2Port() const
{
    std::scoped_lock lock(mutex_);
    return SpO2Port_;
}

std::shared_ptr<ZKStressDevice> StressECGDeviceManager::currentDevice() const
{
    std::scoped_lock lock(mutex_);
    return currentDevice_;
}

std::shared_ptr<ZKStressDevice> StressECGDeviceManager::BPD() const
{
    std::scoped_lock lock(mutex_);
    return BPD_;
}

std::shared_ptr<ZKStressDevice> StressECGDeviceManager::SpO2D() const
{
    std::scoped_lock lock(mutex_);
    return SpO2D_;
}

} // namespace corvana
