#include "acquisition/link/NSQORVAScan.h"

#include "acquisition/link/LinkLog.h"
#include "platform/ble/AmplifierGatt.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QThread>
#include <QTimer>

#include <algorithm>

namespace corvana {

using corvana::BleAdapterState;

NSQORVAScan::NSQORVAScan() = default;

NSQORVAScan::~NSQORVAScan()
{
    if (m_manager) {
        m_manager->clearDelegate(this);
        m_manager->stopScan();
    }
}

bool NSQORVAScan::isAmplifierName(const QString& name)
{
    static const QRegularExpression pattern(QStringLiteral("QORVA[0-9]{5}"),
                                            QRegularExpression::CaseInsensitiveOption);
    // Demo and factory-test units carry "SIM" in their names and are never listed; neither is
    // a peripheral without a name, which could be any device offering the same service.
    return !name.isEmpty() && !name.contains(QLatin1String("SIM")) && pattern.match(name).hasMatch();
}

void NSQORVAScan::start_scan()
{
    m_scaning = true;
    {
        std::scoped_lock lock(peripherals_mutex);
        peripherals_array.clear();
    }
    if (!m_manager)
        m_manager = corvana::BleCentral::create(this);
    else
        m_manager->setDelegate(this);
    if (!m_manager->isScanning())
        scanForAmplifiers(*m_manager);
    m_manager->queue().post([] {
        if (QThread::currentThread() == QCoreApplication::instance()->thread())
            qCWarning(lcLink) << "scan queue running in Mainthread, it is failed.";
    });
}

void NSQORVAScan::stop_scan()
{
    m_sweepWanted = false;
    remove_timeout_device_timer.reset();
    if (m_manager)
        m_manager->stopScan();
    m_scaning = false;
    std::scoped_lock lock(peripherals_mutex);
    peripherals_array.clear();
}

std::shared_ptr<NSQORVADevice> NSQORVAScan::getQORVADeviceWithName(const QString& name) const
{
    std::scoped_lock lock(peripherals_mutex);
    const auto found = std::find_if(peripherals_array.begin(), peripherals_array.end(),
                                    [&](const auto& device) { return device->peripheral()->name() == name; });
    return found == peripherals_array.end() ? nullptr : *found;
}

void NSQORVAScan::scanForAmplifiers(corvana::BleCentral& central)
{
    central.scanForPeripherals({QString::fromLatin1(corvana::amplifier_gatt::kServiceUuid)});
}

void NSQORVAScan::onMain(std::function<void()> step)
{
    QMetaObject::invokeMethod(this, std::move(step), Qt::QueuedConnection);
}

void NSQORVAScan::reportAdapterProblem(const std::function<void()>& handler)
{
    onMain([this, &handler] {
        m_scaning = false;
        if (handler)
            handler();
    });
}

// The first report may come before create() has returned: use the reporting central, not m_manager.
void NSQORVAScan::didUpdateState(corvana::BleCentral& central, BleAdapterState state)
{
    switch (state) {
    case BleAdapterState::Unknown:
        m_scaning = false;
        qCInfo(lcLink) << ">>>CBCentralManagerStateUnknown";
        break;
    case BleAdapterState::Resetting:
        m_scaning = false;
        qCInfo(lcLink) << ">>>CBCentralManagerStateResetting";
        break;
    case BleAdapterState::Unsupported:
        reportAdapterProblem(m_unsupportHandler);
        break;
    case BleAdapterState::Unauthorized:
        reportAdapterProblem(m_unauthorizedHandler);
        break;
    case BleAdapterState::PoweredOff:
        reportAdapterProblem(m_bluetoothOffHandler);
        break;
    case BleAdapterState::PoweredOn:
        m_scaning = true;
        scanForAmplifiers(central);
        qCInfo(lcLink) << "Scaning QORVA devices ....";
        break;
    }
}

void NSQORVAScan::didDiscoverPeripheral(corvana::BleCentral&, const std::shared_ptr<corvana::BlePeripheral>& peripheral,
                                        const corvana::BleAdvertisement&)
{
    const QString name = peripheral->name();
    if (!isAmplifierName(name))
        return;
    bool isNew = false;
    bool listEmpty = false;
    {
        std::scoped_lock lock(peripherals_mutex);
        const auto found = std::find_if(peripherals_array.begin(), peripherals_array.end(),
                                        [&](const auto& device) { return device->peripheral() == peripheral; });
        if (found != peripherals_array.end()) {
            (*found)->setLast_found_date(NSQORVADevice::Clock::now());
        } else {
            peripherals_array.push_back(std::make_shared<NSQORVADevice>(peripheral));
            isNew = true;
        }
        listEmpty = peripherals_array.empty();
    }
    if (isNew) {
        onMain([this, name] {
            if (m_delegate)
                m_delegate->foundDeviceName(name);
        });
    }
    if (!listEmpty && !m_sweepWanted.exchange(true))
        onMain([this] { create_timeout(); });
}

void NSQORVAScan::create_timeout()
{
    // A stop_scan between the request and now cancels it.
    if (!m_sweepWanted || remove_timeout_device_timer)
        return;
    remove_timeout_device_timer = std::make_unique<QTimer>();
    connect(remove_timeout_device_timer.get(), &QTimer::timeout, this, [this] { sweepLostDevice(); });
    remove_timeout_device_timer->start(kLostDeviceSweepMs);
}

void NSQORVAScan::sweepLostDevice()
{
    std::shared_ptr<NSQORVADevice> lost;
    {
        std::scoped_lock lock(peripherals_mutex);
        const auto now = NSQORVADevice::Clock::now();
        const auto silent = std::find_if(peripherals_array.begin(), peripherals_array.end(), [&](const auto& device) {
            return std::chrono::duration<double>(now - device->last_found_date()).count() >= m_timeout;
        });
        if (silent != peripherals_array.end()) {
            lost = *silent;
            peripherals_array.erase(silent);
        }
    }
    if (lost && m_delegate)
        m_delegate->lostDeviceName(lost->peripheral()->name());
}

} // namespace corvana
