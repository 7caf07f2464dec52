/*
 * Runs a simulated radio on the central's queue. Public requests are dispatched there, and a
 * repeating timer calls tick(), which advertises idle devices, ends links whose device asked for a
 * drop, and passes elapsed time to connected ones. When a connected device has no delivery chain
 * running, tick() starts one; deliverNext() then posts itself again after each notification until
 * the device has none left. Each way a link ends with an event goes through endLink(), so device,
 * state and delegate are updated in the same order.
 */
#include "platform/ble/SimulatedBleCentral.h"

#include "platform/ble/BleLog.h"
#include "platform/ble/SimulatedBlePeripheral.h"
#include "platform/ble/SimulatedGattDevice.h"

#include <QTimer>

#include <algorithm>

namespace corvana {
namespace {

constexpr int kTickMs = 10;

// An empty filter matches every device. Otherwise one shared UUID is enough, compared as exact
// text: a filter of "fefb" does not match an advertised "FEFB".
bool offersAny(const QStringList& advertised, const QStringList& wanted)
{
    return wanted.isEmpty()
           || std::any_of(wanted.begin(), wanted.end(), [&](const QString& s) { return advertised.contains(s); });
}

} // namespace

SimulatedBleCentral::SimulatedBleCentral(BleCentralDelegate* delegate, BleAdapterState initialState)
    : BleCentral(QStringLiteral("corvana.ble.simulated"), delegate)
    , m_state(initialState)
{
}

std::shared_ptr<SimulatedBleCentral>
SimulatedBleCentral::create(BleCentralDelegate* delegate,
                            std::vector<std::shared_ptr<SimulatedGattDevice>> devices,
                            BleAdapterState initialState)
{
    std::shared_ptr<SimulatedBleCentral> central = adopt(new SimulatedBleCentral(delegate, initialState));
    // Kept out of the constructor because start() calls shared_from_this(), which works only once
    // a shared_ptr owns the object.
    central->start(std::move(devices));
    return central;
}

void SimulatedBleCentral::start(std::vector<std::shared_ptr<SimulatedGattDevice>> devices)
{
    const std::weak_ptr<SimulatedBleCentral> self =
        std::static_pointer_cast<SimulatedBleCentral>(shared_from_this());
    int index = 0;
    for (auto& device : devices) {
        // Numbers the devices from 1 in two hex digits: the first gets 5A:00:00:00:00:01, the
        // tenth 5A:00:00:00:00:0A. The same device order therefore gives the same identifiers on
        // each run.
        const QString address = QStringLiteral("5A:00:00:00:00:%1").arg(++index, 2, 16, QLatin1Char('0')).toUpper();
        m_peripherals.push_back(std::make_shared<SimulatedBlePeripheral>(self, std::move(device), address));
    }
    // Far enough in the past that each device is due on the first scanning tick: at 0 ms the gap
    // is already 1,000,000 ms. Entries pair with m_peripherals by index.
    m_lastAdvertisedMs.assign(m_peripherals.size(), -1'000'000);
    queue().post([this] {
        m_clock.start();
        // Created inside the queue step because a QTimer has to be started and deleted on the
        // thread it belongs to.
        m_tick = new QTimer(queue().context());
        QObject::connect(m_tick, &QTimer::timeout, m_tick, [this] { tick(); });
        m_tick->start(kTickMs);
        reportState();
    });
}

SimulatedBleCentral::~SimulatedBleCentral()
{
    // Waits for the queue, so the timer is deleted on its own thread and no tick can follow.
    // Marking the peripherals disconnected makes a delivery step that is still queued stop at its
    // state check. The delegate gets no disconnect events from here.
    queue().runAndWait([this] {
        delete m_tick;
        m_tick = nullptr;
        for (auto& peripheral : m_peripherals)
            peripheral->setState(BlePeripheralState::Disconnected);
    });
}

void SimulatedBleCentral::reportState()
{
    const BleAdapterState state = m_state;
    m_delegate.deliver([&](BleCentralDelegate& d) { d.didUpdateState(*this, state); });
}

void SimulatedBleCentral::setAdapterState(BleAdapterState state)
{
    queue().dispatch([this, state] {
        // Stored before the links are ended, so a delegate that answers a disconnect by connecting
        // again is refused. The delegate hears of the lost links first and of the new adapter
        // state last. Powering on again does not resume a scan.
        m_state = state;
        if (state != BleAdapterState::PoweredOn) {
            m_scanning = false;
            for (auto& peripheral : m_peripherals) {
                if (peripheral->state() == BlePeripheralState::Connected)
                    endLink(peripheral, BleError {QStringLiteral("The adapter is no longer powered on.")});
            }
        }
        reportState();
    });
}

void SimulatedBleCentral::scanForPeripherals(const QStringList& serviceUuids)
{
    queue().dispatch([this, serviceUuids] {
        if (m_state != BleAdapterState::PoweredOn) {
            qCInfo(lcBle) << "scan refused: adapter not powered on";
            return;
        }
        // The filter is set before the flag, and a second scan request simply replaces the filter
        // of the first.
        m_scanServices = serviceUuids;
        m_scanning = true;
    });
}

void SimulatedBleCentral::stopScan()
{
    // Known at once, so that a scan asked for right after is not taken as still running.
    m_scanning = false;
    // Clears the flag again on the queue, in case a scan request still waiting there has set it in
    // the meantime.
    queue().dispatch([this] { m_scanning = false; });
}

std::shared_ptr<SimulatedBlePeripheral>
SimulatedBleCentral::ownPeripheral(const std::shared_ptr<BlePeripheral>& peripheral) const
{
    // Compares by pointer, which also yields the concrete type without a cast. Null or a
    // peripheral of another central gives nullptr.
    const auto found = std::find(m_peripherals.begin(), m_peripherals.end(), peripheral);
    return found == m_peripherals.end() ? nullptr : *found;
}

void SimulatedBleCentral::connectPeripheral(const std::shared_ptr<BlePeripheral>& peripheral)
{
    queue().dispatch([this, peripheral] {
        const auto own = ownPeripheral(peripheral);
        if (!own) {
            qCWarning(lcBle) << "connect: peripheral of another central";
            return;
        }
        // A request for a peripheral that is already connected is dropped without an event.
        if (own->state() != BlePeripheralState::Disconnected)
            return;
        // A refusal leaves the state at Disconnected, so the caller can simply try again.
        if (m_state != BleAdapterState::PoweredOn || !own->device().isConnectable()) {
            const BleError error {QStringLiteral("The amplifier did not accept the connection.")};
            m_delegate.deliver([&](BleCentralDelegate& d) { d.didFailToConnectPeripheral(*this, own, error); });
            return;
        }
        // The device is reset before the delegate hears of the link, so that requests made from
        // the callback meet fresh credits and subscriptions.
        own->device().linkUp();
        own->setState(BlePeripheralState::Connected);
        m_delegate.deliver([&](BleCentralDelegate& d) { d.didConnectPeripheral(*this, own); });
    });
}

void SimulatedBleCentral::cancelPeripheralConnection(const std::shared_ptr<BlePeripheral>& peripheral)
{
    queue().dispatch([this, peripheral] {
        const auto own = ownPeripheral(peripheral);
        if (own && own->state() == BlePeripheralState::Connected)
            endLink(own, std::nullopt);
    });
}

void SimulatedBleCentral::endLink(const std::shared_ptr<SimulatedBlePeripheral>& peripheral,
                                  const BleOptionalError& error)
{
    // The state changes before the event, so the delegate already sees Disconnected and may
    // connect again from its callback.
    peripheral->device().linkDown();
    peripheral->setState(BlePeripheralState::Disconnected);
    m_delegate.deliver([&](BleCentralDelegate& d) { d.didDisconnectPeripheral(*this, peripheral, error); });
}

void SimulatedBleCentral::tick()
{
    const qint64 nowMs = m_clock.elapsed();
    // Measured, not taken as kTickMs: a tick that comes 25 ms after the last one passes on 25 ms,
    // so the stream keeps its rate when the queue is busy.
    const int elapsedMs = static_cast<int>(nowMs - m_lastTickMs);
    m_lastTickMs = nowMs;
    if (m_scanning)
        advertise(nowMs);
    for (auto& peripheral : m_peripherals) {
        if (peripheral->state() != BlePeripheralState::Connected)
            continue;
        // Checked before any time passes, so a dropped link starts no new delivery in this tick.
        if (peripheral->device().takeLinkDrop()) {
            endLink(peripheral, BleError {QStringLiteral("The connection to the amplifier was lost.")});
            continue;
        }
        peripheral->device().advanceClock(elapsedMs);
        // One chain per peripheral: a second one would send two notifications per round and break
        // the interleaving with the host's answers.
        if (!peripheral->isDelivering()) {
            peripheral->setDelivering(true);
            deliverNext(queue(), peripheral);
        }
    }
}

void SimulatedBleCentral::advertise(qint64 nowMs)
{
    for (std::size_t i = 0; i < m_peripherals.size(); ++i) {
        const auto& peripheral = m_peripherals[i];
        SimulatedGattDevice& device = peripheral->device();
        // A connected device stops advertising, as a real one does.
        if (peripheral->state() != BlePeripheralState::Disconnected || !device.isAdvertising()
            || nowMs - m_lastAdvertisedMs[i] < device.advertisingIntervalMs())
            continue;
        // Stamped before the filter, so a device keeps its pace whether or not it matches. During
        // a scan the same peripheral is reported again after each interval; the delegate has to
        // expect repeats.
        m_lastAdvertisedMs[i] = nowMs;
        const BleAdvertisement advertisement {device.name(), device.advertisedServices()};
        if (!offersAny(advertisement.serviceUuids, m_scanServices))
            continue;
        m_delegate.deliver([&](BleCentralDelegate& d) { d.didDiscoverPeripheral(*this, peripheral, advertisement); });
    }
}

void SimulatedBleCentral::deliverNext(BleQueue& queue, const std::shared_ptr<SimulatedBlePeripheral>& peripheral)
{
    // Checked anew on each step, since the link may have ended after this one was posted. Both
    // exits clear the flag; without that, tick() would never start another chain for this
    // peripheral.
    if (peripheral->state() != BlePeripheralState::Connected) {
        peripheral->setDelivering(false);
        return;
    }
    const auto notification = peripheral->device().nextNotification();
    if (!notification) {
        peripheral->setDelivering(false);
        return;
    }
    peripheral->deliverValue(notification->characteristicUuid, notification->value);
    // The next connection event comes after whatever the host posted in answer to this one.
    queue.post([&queue, peripheral] { deliverNext(queue, peripheral); });
}

} // namespace corvana
