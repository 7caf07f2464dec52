/*
 * Holds the state of one simulated link and answers the central from it. notify() queues values
 * that nextNotification() later hands out oldest first, and both consult the subscription list
 * that setNotify() maintains. linkUp() and linkDown() empty the list and the queue, so the host
 * has to subscribe again on each new link. The settings are const, so look-ups in them take no
 * lock.
 */
#include "platform/ble/SimulatedSensor.h"

#include <algorithm>
#include <utility>

namespace corvana {

SimulatedSensor::SimulatedSensor(Settings settings)
    : m_settings(std::move(settings))
{
}

bool SimulatedSensor::notify(const QString& characteristicUuid, const QByteArray& value)
{
    std::scoped_lock lock(m_mutex);
    if (!m_subscribed.contains(characteristicUuid))
        return false;
    m_pending.push_back({characteristicUuid, value});
    return true;
}

bool SimulatedSensor::isSubscribed(const QString& characteristicUuid) const
{
    std::scoped_lock lock(m_mutex);
    return m_subscribed.contains(characteristicUuid);
}

void SimulatedSensor::dropLink()
{
    std::scoped_lock lock(m_mutex);
    m_linkDropPending = true;
}

void SimulatedSensor::setConnectable(bool connectable)
{
    std::scoped_lock lock(m_mutex);
    m_connectable = connectable;
}

bool SimulatedSensor::isConnectable() const
{
    std::scoped_lock lock(m_mutex);
    return m_connectable;
}

bool SimulatedSensor::takeLinkDrop()
{
    std::scoped_lock lock(m_mutex);
    // Read and cleared in one step under the lock: several dropLink() calls before this one end a
    // single link.
    return std::exchange(m_linkDropPending, false);
}

void SimulatedSensor::linkUp()
{
    std::scoped_lock lock(m_mutex);
    // A drop still pending from before this link must not end it at once.
    m_linkDropPending = false;
    m_subscribed.clear();
    m_pending.clear();
}

void SimulatedSensor::linkDown()
{
    std::scoped_lock lock(m_mutex);
    m_subscribed.clear();
    m_pending.clear();
}

QStringList SimulatedSensor::services() const
{
    QStringList uuids;
    for (const Service& service : m_settings.services)
        uuids << service.uuid;
    return uuids;
}

QStringList SimulatedSensor::characteristicUuids(const QString& serviceUuid) const
{
    const auto found = std::find_if(m_settings.services.begin(), m_settings.services.end(),
                                    [&](const Service& service) { return service.uuid == serviceUuid; });
    // An unknown service gives an empty list.
    return found == m_settings.services.end() ? QStringList() : found->characteristicUuids;
}

bool SimulatedSensor::offers(const QString& characteristicUuid) const
{
    return std::any_of(m_settings.services.begin(), m_settings.services.end(), [&](const Service& service) {
        return service.characteristicUuids.contains(characteristicUuid);
    });
}

bool SimulatedSensor::setNotify(const QString& characteristicUuid, bool enabled)
{
    if (!offers(characteristicUuid))
        return false;
    std::scoped_lock lock(m_mutex);
    // Removed even when enabling, so that a repeated subscription leaves one entry.
    m_subscribed.removeAll(characteristicUuid);
    if (enabled)
        m_subscribed << characteristicUuid;
    return true;
}

std::optional<SimulatedGattDevice::Notification> SimulatedSensor::nextNotification()
{
    std::scoped_lock lock(m_mutex);
    // With A and B queued and only B still subscribed, one call discards A and returns B.
    while (!m_pending.empty()) {
        Notification next = std::move(m_pending.front());
        m_pending.pop_front();
        // The host may have unsubscribed since the value was queued.
        if (m_subscribed.contains(next.characteristicUuid))
            return next;
    }
    return std::nullopt;
}

} // namespace corvana
