/*
 * Plays the amplifier's side of the link as a state machine that the central polls. Host writes
 * arrive through write(), which adds credits or runs a command; commands start or stop streaming
 * or queue reply pieces. advanceClock() turns elapsed time into a byte budget, and
 * nextNotification() hands out one packet per call, spending a credit for each data packet.
 * linkUp() must come first on each connection, because it clears what the previous link left
 * behind. Public methods that touch changing state take m_mutex, and the private helpers run with
 * it already held.
 */
#include "platform/ble/SimulatedAmplifier.h"

#include "platform/ble/AmplifierGatt.h"
#include "platform/ble/BleLog.h"

#include <algorithm>
#include <utility>

namespace corvana {

namespace gatt = amplifier_gatt;

SimulatedAmplifier::SimulatedAmplifier(Settings settings, Source source)
    : m_settings(std::move(settings))
    , m_source(std::move(source))
{
    m_clock.start();
}

// m_settings is const, so this getter and the next two need no lock.
QString SimulatedAmplifier::name() const
{
    return m_settings.name;
}

QStringList SimulatedAmplifier::advertisedServices() const
{
    return m_settings.advertisedServices;
}

int SimulatedAmplifier::advertisingIntervalMs() const
{
    return m_settings.advertisingIntervalMs;
}

bool SimulatedAmplifier::isAdvertising() const
{
    std::scoped_lock lock(m_mutex);
    return m_advertising;
}

void SimulatedAmplifier::setAdvertising(bool advertising)
{
    std::scoped_lock lock(m_mutex);
    m_advertising = advertising;
}

void SimulatedAmplifier::setConnectable(bool connectable)
{
    std::scoped_lock lock(m_mutex);
    m_connectable = connectable;
}

bool SimulatedAmplifier::isConnectable() const
{
    std::scoped_lock lock(m_mutex);
    return m_connectable;
}

void SimulatedAmplifier::setFailsServiceDiscovery(bool fails)
{
    std::scoped_lock lock(m_mutex);
    m_failsServiceDiscovery = fails;
}

bool SimulatedAmplifier::failsServiceDiscovery() const
{
    std::scoped_lock lock(m_mutex);
    return m_failsServiceDiscovery;
}

// Only sets a flag; the link ends when the central next collects it with takeLinkDrop(). A drop
// requested while no link is up is lost, because linkUp() clears the flag.
void SimulatedAmplifier::dropLink()
{
    std::scoped_lock lock(m_mutex);
    m_linkDropPending = true;
}

bool SimulatedAmplifier::takeLinkDrop()
{
    std::scoped_lock lock(m_mutex);
    // Reading and clearing in one step under the lock makes one request end one link, not the
    // following one too.
    return std::exchange(m_linkDropPending, false);
}

void SimulatedAmplifier::linkUp()
{
    // Credits, subscriptions and the credit code belong to one link, so the host has to subscribe
    // and grant again after reconnecting. The write log and the count of sent notifications are
    // left alone and run on across links.
    std::scoped_lock lock(m_mutex);
    m_linkDropPending = false;
    m_notifyData = false;
    m_notifyDeviceCredits = false;
    m_creditCodeSent = false;
    m_creditCodePending = false;
    m_credits = 0;
    m_collecting = false;
    m_streamBudgetBytes = 0.0;
    m_replies.clear();
}

void SimulatedAmplifier::linkDown()
{
    // Credits and subscriptions keep their last values until the next linkUp(), so credits() can
    // still be read after the link has ended.
    std::scoped_lock lock(m_mutex);
    m_collecting = false;
    m_replies.clear();
}

QStringList SimulatedAmplifier::services() const
{
    return {QString::fromLatin1(gatt::kServiceUuid)};
}

QStringList SimulatedAmplifier::characteristicUuids(const QString& serviceUuid) const
{
    if (serviceUuid != QLatin1String(gatt::kServiceUuid))
        return {};
    return {QString::fromLatin1(gatt::kCommandUuid), QString::fromLatin1(gatt::kDataUuid),
            QString::fromLatin1(gatt::kHostCreditsUuid), QString::fromLatin1(gatt::kDeviceCreditsUuid)};
}

// Only the data and device-credit characteristics can notify; any other UUID returns false, which
// the peripheral reports as an error.
bool SimulatedAmplifier::setNotify(const QString& characteristicUuid, bool enabled)
{
    std::scoped_lock lock(m_mutex);
    if (characteristicUuid == QLatin1String(gatt::kDataUuid))
        m_notifyData = enabled;
    else if (characteristicUuid == QLatin1String(gatt::kDeviceCreditsUuid))
        m_notifyDeviceCredits = enabled;
    else
        return false;
    return true;
}

bool SimulatedAmplifier::write(const QString& characteristicUuid, const QByteArray& value,
                               BleWriteType type)
{
    std::scoped_lock lock(m_mutex);
    if (characteristicUuid == QLatin1String(gatt::kHostCreditsUuid)) {
        // Grants add up, and the cast keeps large ones positive where char is signed: a byte of
        // 0xC8 adds 200, not -56.
        if (!value.isEmpty())
            m_credits += static_cast<std::uint8_t>(value.at(0));
        // The first grant of a link tells the host that the amplifier is ready for set-up.
        if (!m_creditCodeSent) {
            m_creditCodeSent = true;
            m_creditCodePending = true;
        }
    } else if (characteristicUuid == QLatin1String(gatt::kCommandUuid)) {
        runCommand(value);
    } else {
        return false;
    }
    // Logged after the write has taken effect. A malformed command is logged and accepted too,
    // since runCommand() only warns about it; a write to an unknown characteristic returns earlier
    // and leaves no entry.
    m_writes.push_back({characteristicUuid, value, type, m_dataNotificationsSent, m_clock.elapsed()});
    return true;
}

// Called from write() with m_mutex held, so it must not lock again. The size test has to stay
// first: it stops the evaluation before at() reads past the end of a short frame.
void SimulatedAmplifier::runCommand(const QByteArray& frame)
{
    const bool wellFormed = frame.size() == gatt::kCommandFrameSize
                            && static_cast<std::uint8_t>(frame.at(0)) == gatt::kCommandPrefix
                            && frame.at(2) == 0
                            && static_cast<std::uint8_t>(frame.at(3))
                                   == gatt::commandChecksum(static_cast<std::uint8_t>(frame.at(1)));
    if (!wellFormed) {
        qCWarning(lcBle) << "simulated amplifier: malformed command" << frame.toHex(' ');
        return;
    }
    const auto code = static_cast<std::uint8_t>(frame.at(1));
    switch (code) {
    case gatt::kCommandCollectStart:
        m_collecting = true;
        // A new run starts with an empty budget, so time from an earlier run does not come out as
        // a burst.
        m_streamBudgetBytes = 0.0;
        break;
    case gatt::kCommandCollectStop:
        m_collecting = false;
        break;
    // Stops the stream and discards unsent replies, but keeps the link's credits and
    // subscriptions.
    case gatt::kCommandSystemRestart:
        m_collecting = false;
        m_replies.clear();
        break;
    default:
        queueReply(code);
        break;
    }
}

void SimulatedAmplifier::queueReply(std::uint8_t requestCode)
{
    // The source is called while m_mutex is held, so it must not call back into this amplifier's
    // locking methods, or it would deadlock.
    const QByteArray reply = m_source.reply ? m_source.reply(requestCode) : QByteArray();
    // Cuts the reply into packets, each of which later costs one credit. With a size of 182, a
    // 400-byte reply becomes 182, 182 and 36 bytes. An empty reply queues nothing. The size must
    // be above zero for the loop to advance.
    for (qsizetype at = 0; at < reply.size(); at += m_settings.notificationSize)
        m_replies.push_back(reply.mid(at, m_settings.notificationSize));
}

void SimulatedAmplifier::advanceClock(int elapsedMs)
{
    std::scoped_lock lock(m_mutex);
    if (!m_collecting)
        return;
    // The amplifier buffers at most one second while the host withholds credits.
    m_streamBudgetBytes = std::min(m_streamBudgetBytes + m_settings.bytesPerSecond * elapsedMs / 1000.0,
                                   double(std::max(m_settings.bytesPerSecond, m_settings.notificationSize)));
}

std::optional<SimulatedAmplifier::Notification> SimulatedAmplifier::nextNotification()
{
    std::scoped_lock lock(m_mutex);
    // The credit code goes out first and needs neither credits nor the data subscription. If the
    // host grants credits before it subscribes here, the code waits until it does.
    if (m_creditCodePending && m_notifyDeviceCredits) {
        m_creditCodePending = false;
        return Notification {QString::fromLatin1(gatt::kDeviceCreditsUuid),
                             QByteArray(1, static_cast<char>(m_settings.creditCode))};
    }
    if (!m_notifyData || m_credits <= 0)
        return std::nullopt;
    QByteArray value;
    // Replies go ahead of the stream, so an answer is not held up behind streamed data while
    // collecting.
    if (!m_replies.empty()) {
        value = m_replies.front();
        m_replies.pop_front();
    } else if (m_collecting && m_streamBudgetBytes >= m_settings.notificationSize && m_source.stream) {
        m_streamBudgetBytes -= m_settings.notificationSize;
        value = m_source.stream(static_cast<std::size_t>(m_settings.notificationSize));
    }
    // Nothing due, or a source with no bytes, ends here without using a credit.
    if (value.isEmpty())
        return std::nullopt;
    --m_credits;
    ++m_dataNotificationsSent;
    return Notification {QString::fromLatin1(gatt::kDataUuid), value};
}

std::vector<SimulatedAmplifier::Write> SimulatedAmplifier::writes() const
{
    std::scoped_lock lock(m_mutex);
    return m_writes;
}

qint64 SimulatedAmplifier::dataNotificationsSent() const
{
    std::scoped_lock lock(m_mutex);
    return m_dataNotificationsSent;
}

int SimulatedAmplifier::credits() const
{
    std::scoped_lock lock(m_mutex);
    return m_credits;
}

bool SimulatedAmplifier::isCollecting() const
{
    std::scoped_lock lock(m_mutex);
    return m_collecting;
}

} // namespace corvana
