#include "acquisition/link/NSCheckDeviceBluetooth.h"

#include <QCoreApplication>

namespace corvana {

using corvana::BleAdapterState;

namespace {

qint64 statusOf(BleAdapterState state)
{
    switch (state) {
    case BleAdapterState::PoweredOff:
        return NSCheckDeviceBluetooth::kPoweredOff;
    case BleAdapterState::Unsupported:
        return NSCheckDeviceBluetooth::kUnsupported;
    case BleAdapterState::Unauthorized:
        return NSCheckDeviceBluetooth::kUnauthorized;
    default:
        return NSCheckDeviceBluetooth::kOther;
    }
}

} // namespace

NSCheckDeviceBluetooth& NSCheckDeviceBluetooth::shared()
{
    // Lives until the process ends, like the application's other shared objects.
    static auto* checker = [] {
        auto* made = new NSCheckDeviceBluetooth;
        if (auto* app = QCoreApplication::instance())
            QObject::connect(app, &QCoreApplication::aboutToQuit, made, &NSCheckDeviceBluetooth::stop_check);
        return made;
    }();
    return *checker;
}

bool NSCheckDeviceBluetooth::checkDeviceBluetoothStatus(StatusHandler handler)
{
    NSCheckDeviceBluetooth& checker = shared();
    checker.m_handler = std::move(handler);
    checker.start_check();
    return true;
}

void NSCheckDeviceBluetooth::start_check()
{
    stop_check();
    m_manager = corvana::BleCentral::create(this);
    m_manager->scanForPeripherals({});
}

void NSCheckDeviceBluetooth::stop_check()
{
    if (!m_manager)
        return;
    m_manager->clearDelegate(this);
    m_manager.reset();
}

void NSCheckDeviceBluetooth::didUpdateState(corvana::BleCentral& central, BleAdapterState state)
{
    const qint64 status = statusOf(state);
    QMetaObject::invokeMethod(
        this,
        [this, status, from = &central] {
            // A report of a central that a newer check has replaced answers nothing.
            if (m_handler && from == m_manager.get())
                m_handler(status);
        },
        Qt::QueuedConnection);
}

} // namespace corvana
