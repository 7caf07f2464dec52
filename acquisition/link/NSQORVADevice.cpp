#include "acquisition/link/NSQORVADevice.h"

#include <QSettings>

namespace corvana {

namespace {

constexpr char kLastConnectedDeviceKey[] = "LAST_CONNECTED_DEVICE_NAME";

} // namespace

NSQORVADevice::NSQORVADevice(std::shared_ptr<corvana::BlePeripheral> peripheral)
    : m_peripheral(std::move(peripheral))
    , m_lastFoundDate(Clock::now())
{
}

QString NSQORVADevice::deviceId() const
{
    std::scoped_lock lock(m_mutex);
    return m_deviceId;
}

void NSQORVADevice::setDeviceId(const QString& deviceId)
{
    std::scoped_lock lock(m_mutex);
    m_deviceId = deviceId;
}

NSQORVADevice::Clock::time_point NSQORVADevice::last_found_date() const
{
    std::scoped_lock lock(m_mutex);
    return m_lastFoundDate;
}

void NSQORVADevice::setLast_found_date(Clock::time_point date)
{
    std::scoped_lock lock(m_mutex);
    m_lastFoundDate = date;
}

bool NSQORVADevice::saveLastConnectDeviceName(const QString& name)
{
    QSettings settings;
    settings.setValue(kLastConnectedDeviceKey, name);
    settings.sync();
    return settings.status() == QSettings::NoError;
}

QString NSQORVADevice::lastConnectedDevice()
{
    return QSettings().value(kLastConnectedDeviceKey).toString();
}

} // namespace corvana
