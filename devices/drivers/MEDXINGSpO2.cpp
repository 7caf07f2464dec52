#include "devices/drivers/MEDXINGSpO2.h"

#include "devices/BinaryDecimalHex.h"

#include <QLoggingCategory>

#include <cstdio>
#include <utility>

namespace corvana {

Q_LOGGING_CATEGORY(lcMedxingBle, "corvana.devices.medxing.ble")

using corvana::BleAdapterState;
using corvana::BleCentral;
using corvana::BlePeripheral;

namespace {

void writeLine(const char* line)
{
    std::printf("%s\n", line);
    std::fflush(stdout);
}

} // namespace

MEDXINGSpO2::~MEDXINGSpO2()
{
    // The central first, so that no newly found sensor replaces the one cleared next.
    if (auto central = btManager()) {
        central->clearDelegate(this);
        central->stopScan();
    }
    if (auto sensor = peripheral())
        sensor->clearDelegate(this);
}

std::shared_ptr<BleCentral> MEDXINGSpO2::btManager() const
{
    std::scoped_lock lock(mutex_);
    return btManager_;
}

std::shared_ptr<BlePeripheral> MEDXINGSpO2::peripheral() const
{
    std::scoped_lock lock(mutex_);
    return peripheral_;
}

std::optional<QString> MEDXINGSpO2::SpO2service() const
{
    std::scoped_lock lock(mutex_);
    return SpO2service_;
}

std::optional<bool> MEDXINGSpO2::handleDisconnect() const
{
    std::scoped_lock lock(mutex_);
    return handleDisconnect_;
}

void MEDXINGSpO2::setHandleDisconnect(std::optional<bool> handleDisconnect)
{
    std::scoped_lock lock(mutex_);
    handleDisconnect_ = handleDisconnect;
}

bool MEDXINGSpO2::searchesAgain() const
{
    return handleDisconnect() == false;
}

void MEDXINGSpO2::startBluetooth()
{
    {
        std::scoped_lock lock(mutex_);
        if (btManager_ || makingCentral_)
            return;
        makingCentral_ = true;
    }
    // Made outside the lock: the central may report to this driver while it is being made,
    // and the Bluetooth thread takes the central's locks before ours.
    const std::shared_ptr<BleCentral> central = BleCentral::create(this);
    bool missed = false;
    {
        std::scoped_lock lock(mutex_);
        btManager_ = central;
        makingCentral_ = false;
        missed = std::exchange(missedStateReport_, false);
    }
    // A state report that came before the central was in place is told again, on its queue.
    if (missed) {
        central->queue().post([self = weak_from_this(), weakCentral = std::weak_ptr<BleCentral>(central)] {
            const auto driver = std::static_pointer_cast<MEDXINGSpO2>(self.lock());
            const auto own = weakCentral.lock();
            if (driver && own)
                driver->didUpdateState(*own, own->state());
        });
    }
}

void MEDXINGSpO2::connectPeripheral()
{
    const auto central = btManager();
    const auto sensor = peripheral();
    if (!central || !sensor) {
        qCInfo(lcMedxingBle) << "no SpO2 sensor found yet; nothing to connect";
        return;
    }
    central->connectPeripheral(sensor);
}

void MEDXINGSpO2::setSerialPort(std::shared_ptr<corvana::SerialPort> port)
{
    ZKStressDevice::setSerialPort(std::move(port));
}

bool MEDXINGSpO2::isOwn(const BleCentral& central) const
{
    std::scoped_lock lock(mutex_);
    return btManager_.get() == &central;
}

bool MEDXINGSpO2::isOwnOrBeingMade(const BleCentral& central)
{
    std::scoped_lock lock(mutex_);
    if (btManager_.get() == &central)
        return true;
    if (makingCentral_)
        missedStateReport_ = true;
    return false;
}

bool MEDXINGSpO2::isOwn(const BlePeripheral& sensor) const
{
    std::scoped_lock lock(mutex_);
    return peripheral_.get() == &sensor;
}

void MEDXINGSpO2::didUpdateState(BleCentral& central, BleAdapterState state)
{
    if (!isOwnOrBeingMade(central))
        return;
    if (state == BleAdapterState::PoweredOff) {
        writeLine("蓝牙关闭，请先打开蓝牙");
    } else if (state == BleAdapterState::PoweredOn) {
        central.scanForPeripherals({});
        writeLine("蓝牙已打开, 请扫描外设!");
    }
}

void MEDXINGSpO2::didDiscoverPeripheral(BleCentral& central, const std::shared_ptr<BlePeripheral>& found,
                                        const corvana::BleAdvertisement&)
{
    const QString name = found->name();
    if (!isOwn(central) || name.isEmpty() || name != peripheralName_)
        return;
    std::shared_ptr<BlePeripheral> toConnect;
    {
        std::scoped_lock lock(mutex_);
        if (peripheral_) {
            toConnect = peripheral_;
        } else {
            peripheral_ = found;
            if (handleDisconnect_ == false)
                toConnect = found;
        }
    }
    // Stopped first: a refusal may come back at once and start a new search.
    central.stopScan();
    if (toConnect)
        central.connectPeripheral(toConnect);
}

void MEDXINGSpO2::didConnectPeripheral(BleCentral& central, const std::shared_ptr<BlePeripheral>& connected)
{
    if (!isOwn(central) || !isOwn(*connected))
        return;
    connected->setDelegate(this);
    connected->discoverServices();
}

// Without another search a refused connection would leave the sensor unread for good.
void MEDXINGSpO2::didFailToConnectPeripheral(BleCentral& central, const std::shared_ptr<BlePeripheral>& failed,
                                             const corvana::BleError& error)
{
    if (!isOwn(central) || !isOwn(*failed))
        return;
    qCWarning(lcMedxingBle) << "SpO2 sensor not connected:" << error.message;
    if (searchesAgain())
        central.scanForPeripherals({});
}

// A lost sensor is told like an unplugged serial one, and its last value is no longer current.
void MEDXINGSpO2::didDisconnectPeripheral(BleCentral& central, const std::shared_ptr<BlePeripheral>& lost,
                                          const corvana::BleOptionalError& error)
{
    if (!isOwn(central) || !isOwn(*lost))
        return;
    qCInfo(lcMedxingBle) << "SpO2 sensor disconnected" << (error ? error->message : QString());
    report([](ZKStressPortDelegate& d) { d.portWasRemovedFromSystem(); });
    reportNoReading();
    if (searchesAgain())
        central.scanForPeripherals({});
}

void MEDXINGSpO2::didDiscoverServices(BlePeripheral& sensor, const QStringList& serviceUuids,
                                      const corvana::BleOptionalError& error)
{
    if (!isOwn(sensor))
        return;
    if (error)
        qCWarning(lcMedxingBle) << "SpO2 sensor service discovery:" << error->message;
    for (const QString& uuid : serviceUuids) {
        if (uuid != serviceid_)
            continue;
        {
            std::scoped_lock lock(mutex_);
            SpO2service_ = uuid;
        }
        sensor.discoverCharacteristics(uuid);
    }
}

void MEDXINGSpO2::didDiscoverCharacteristics(BlePeripheral& sensor, const QString&,
                                             const std::vector<corvana::BleCharacteristic>& characteristics,
                                             const corvana::BleOptionalError& error)
{
    if (!isOwn(sensor))
        return;
    if (error)
        qCWarning(lcMedxingBle) << "SpO2 sensor characteristic discovery:" << error->message;
    for (const auto& characteristic : characteristics) {
        if (characteristic.uuid == characteristicid_)
            sensor.setNotifyValue(true, characteristic);
    }
}

void MEDXINGSpO2::didUpdateNotificationState(BlePeripheral&, const corvana::BleCharacteristic& characteristic,
                                             bool, const corvana::BleOptionalError& error)
{
    if (error)
        qCWarning(lcMedxingBle) << "SpO2 sensor notifications on" << characteristic.uuid << ":" << error->message;
}

void MEDXINGSpO2::didUpdateValue(BlePeripheral& sensor, const corvana::BleCharacteristic& characteristic,
                                 const QByteArray& value, const corvana::BleOptionalError&)
{
    if (!isOwn(sensor) || characteristic.uuid != characteristicid_ || value.isEmpty())
        return;
    parseSpO2HexString(BinaryDecimalHex::hexStringFromData(value));
}

} // namespace corvana
