#include "platform/ble/QtBleCentral.h"

#include "platform/ble/BleLog.h"
#include "platform/ble/BleUuid.h"
#include "platform/ble/QtBlePeripheral.h"

#include <QBluetoothDeviceDiscoveryAgent>
#include <QBluetoothLocalDevice>

#include <algorithm>

namespace corvana {
namespace {

QString addressKey(const QBluetoothDeviceInfo& info)
{
    return info.address().isNull() ? info.deviceUuid().toString() : info.address().toString();
}

bool offersAny(const QBluetoothDeviceInfo& info, const QStringList& wanted)
{
    if (wanted.isEmpty())
        return true;
    const QList<QBluetoothUuid> offered = info.serviceUuids();
    return std::any_of(offered.begin(), offered.end(),
                       [&](const QBluetoothUuid& uuid) { return wanted.contains(bleUuidString(uuid)); });
}

} // namespace

QtBleCentral::QtBleCentral(BleCentralDelegate* delegate)
    : BleCentral(QStringLiteral("corvana.ble"), delegate)
{
}

std::shared_ptr<QtBleCentral> QtBleCentral::create(BleCentralDelegate* delegate)
{
    std::shared_ptr<QtBleCentral> central = adopt(new QtBleCentral(delegate));
    central->queue().post([raw = central.get()] { raw->probeAdapter(); });
    return central;
}

QtBleCentral::~QtBleCentral()
{
    queue().runAndWait([this] {
        for (auto& [address, peripheral] : m_peripherals)
            peripheral->closeOnQueue();
        delete m_agent;
        m_agent = nullptr;
        delete m_adapter;
        m_adapter = nullptr;
    });
}

void QtBleCentral::probeAdapter()
{
    m_adapter = new QBluetoothLocalDevice(queue().context());
    if (!m_adapter->isValid()) {
        qCWarning(lcBle) << "no Bluetooth adapter";
        setState(BleAdapterState::Unsupported);
        return;
    }
    QObject::connect(m_adapter, &QBluetoothLocalDevice::hostModeStateChanged, m_adapter,
                     [this](QBluetoothLocalDevice::HostMode mode) {
                         setState(mode == QBluetoothLocalDevice::HostPoweredOff ? BleAdapterState::PoweredOff
                                                                                 : BleAdapterState::PoweredOn);
                     });
    setState(m_adapter->hostMode() == QBluetoothLocalDevice::HostPoweredOff ? BleAdapterState::PoweredOff
                                                                             : BleAdapterState::PoweredOn);
}

void QtBleCentral::setState(BleAdapterState state)
{
    m_state = state;
    if (state != BleAdapterState::PoweredOn && m_agent) {
        m_agent->stop();
        m_scanning = false;
    }
    m_delegate.deliver([&](BleCentralDelegate& d) { d.didUpdateState(*this, state); });
}

void QtBleCentral::scanForPeripherals(const QStringList& serviceUuids)
{
    queue().dispatch([this, serviceUuids] {
        if (m_state != BleAdapterState::PoweredOn) {
            qCInfo(lcBle) << "scan refused: adapter not powered on";
            return;
        }
        m_scanServices = serviceUuids;
        startDiscovery();
    });
}

void QtBleCentral::startDiscovery()
{
    if (!m_agent) {
        m_agent = new QBluetoothDeviceDiscoveryAgent(m_adapter->address(), queue().context());
        // No time-out: discovery runs until stopScan, reporting every update of a device.
        m_agent->setLowEnergyDiscoveryTimeout(0);
        QObject::connect(m_agent, &QBluetoothDeviceDiscoveryAgent::deviceDiscovered, m_agent,
                         [this](const QBluetoothDeviceInfo& info) { onDeviceSeen(info); });
        QObject::connect(m_agent, &QBluetoothDeviceDiscoveryAgent::deviceUpdated, m_agent,
                         [this](const QBluetoothDeviceInfo& info, QBluetoothDeviceInfo::Fields) { onDeviceSeen(info); });
        QObject::connect(m_agent, &QBluetoothDeviceDiscoveryAgent::errorOccurred, m_agent,
                         [this](QBluetoothDeviceDiscoveryAgent::Error error) {
                             qCWarning(lcBle) << "discovery error:" << m_agent->errorString();
                             m_scanning = false;
                             if (error == QBluetoothDeviceDiscoveryAgent::PoweredOffError)
                                 setState(BleAdapterState::PoweredOff);
                             else if (error == QBluetoothDeviceDiscoveryAgent::InvalidBluetoothAdapterError)
                                 setState(BleAdapterState::Unsupported);
                         });
        QObject::connect(m_agent, &QBluetoothDeviceDiscoveryAgent::finished, m_agent, [this] { m_scanning = false; });
    }
    if (!m_agent->isActive())
        m_agent->start(QBluetoothDeviceDiscoveryAgent::LowEnergyMethod);
    m_scanning = m_agent->isActive();
}

void QtBleCentral::stopScan()
{
    // Known at once, so that a scan asked for right after is not taken as still running.
    m_scanning = false;
    queue().dispatch([this] {
        if (m_agent)
            m_agent->stop();
        m_scanning = false;
    });
}

void QtBleCentral::onDeviceSeen(const QBluetoothDeviceInfo& info)
{
    if (!(info.coreConfigurations() & QBluetoothDeviceInfo::LowEnergyCoreConfiguration) || !offersAny(info, m_scanServices))
        return;
    const auto peripheral = peripheralFor(info);
    BleAdvertisement advertisement {info.name(), {}};
    for (const QBluetoothUuid& uuid : info.serviceUuids())
        advertisement.serviceUuids << bleUuidString(uuid);
    m_delegate.deliver([&](BleCentralDelegate& d) { d.didDiscoverPeripheral(*this, peripheral, advertisement); });
}

std::shared_ptr<QtBlePeripheral> QtBleCentral::peripheralFor(const QBluetoothDeviceInfo& info)
{
    auto& slot = m_peripherals[addressKey(info)];
    if (!slot)
        slot = std::make_shared<QtBlePeripheral>(weak_from_this(), info);
    else
        slot->updateInfo(info);
    return slot;
}

std::shared_ptr<QtBlePeripheral> QtBleCentral::ownPeripheral(const std::shared_ptr<BlePeripheral>& peripheral) const
{
    for (const auto& [address, own] : m_peripherals) {
        if (own == peripheral)
            return own;
    }
    return nullptr;
}

void QtBleCentral::connectPeripheral(const std::shared_ptr<BlePeripheral>& peripheral)
{
    queue().dispatch([this, peripheral] {
        const auto own = ownPeripheral(peripheral);
        if (!own) {
            qCWarning(lcBle) << "connect: peripheral of another central";
            return;
        }
        if (m_state != BleAdapterState::PoweredOn) {
            const BleError error {QStringLiteral("Bluetooth is not powered on.")};
            m_delegate.deliver([&](BleCentralDelegate& d) { d.didFailToConnectPeripheral(*this, own, error); });
            return;
        }
        QtBlePeripheral::LinkHooks hooks;
        hooks.connected = [this, own] {
            m_delegate.deliver([&](BleCentralDelegate& d) { d.didConnectPeripheral(*this, own); });
        };
        hooks.failed = [this, own](const BleError& error) {
            m_delegate.deliver([&](BleCentralDelegate& d) { d.didFailToConnectPeripheral(*this, own, error); });
        };
        hooks.disconnected = [this, own](const BleOptionalError& error) {
            m_delegate.deliver([&](BleCentralDelegate& d) { d.didDisconnectPeripheral(*this, own, error); });
        };
        own->connectOnQueue(queue().context(), std::move(hooks));
    });
}

void QtBleCentral::cancelPeripheralConnection(const std::shared_ptr<BlePeripheral>& peripheral)
{
    queue().dispatch([this, peripheral] {
        if (const auto own = ownPeripheral(peripheral))
            own->cancelOnQueue();
    });
}

} // namespace corvana
