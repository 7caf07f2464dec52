#include "ecgtools/realtime/NSECGRealTimeController.h"

#include <QDebug>
#include <QLoggingCategory>

namespace corvana {

Q_LOGGING_CATEGORY(lcRealTimeStore, "corvana.ecg.realtime")

void NSECGRealTimeController::setEcg_name_array(const QStringList& names)
{
    std::scoped_lock lock(m_mutex);
    m_names = names;
    resetLocked(static_cast<size_t>(names.size()));
}

QStringList NSECGRealTimeController::ecg_name_array() const
{
    std::scoped_lock lock(m_mutex);
    return m_names;
}

void NSECGRealTimeController::setEcg_lead_status(const std::optional<std::vector<bool>>& status)
{
    std::scoped_lock lock(m_mutex);
    m_status = status;
}

std::optional<std::vector<bool>> NSECGRealTimeController::ecg_lead_status() const
{
    std::scoped_lock lock(m_mutex);
    return m_status;
}

void NSECGRealTimeController::setNumber_for_maximum_count(uint64_t capacity)
{
    std::scoped_lock lock(m_mutex);
    m_capacity = capacity;
    for (auto& ring : m_rings)
        ring.reserve(capacity);
}

bool NSECGRealTimeController::add_realtime_ECG_in_thread(const Batch& batch)
{
    return addBatch(batch);
}

bool NSECGRealTimeController::add_realtime_ECG_in_thread(const corvana::EcgBatch& batch)
{
    return addBatch(batch);
}

template <typename Lists>
bool NSECGRealTimeController::addBatch(const Lists& batch)
{
    std::scoped_lock lock(m_mutex);
    if (batch.size() != m_rings.size()) {
        qCWarning(lcRealTimeStore) << "add ECG array count is NOT ecg_name_array.";
        return false;
    }
    if (batch.empty())
        return true;
    const size_t length = batch[0].size();
    for (const auto& list : batch) {
        // Unequal lists would shift the leads against each other in time.
        if (list.size() != length) {
            qCWarning(lcRealTimeStore) << "ECG batch refused: lead lists differ in length";
            return false;
        }
    }
    const uint64_t capacity = m_capacity;
    if (length >= capacity) {
        qCWarning(lcRealTimeStore) << "ECG batch refused:" << length << "samples do not fit a ring of"
                                   << capacity;
        return false;
    }
    const uint64_t start = m_writePos;
    for (size_t k = 0; k < batch.size(); ++k) {
        auto& ring = m_rings[k];
        uint64_t pos = start;
        for (auto value : batch[k]) {
            if (pos < ring.size())
                ring[pos] = static_cast<float>(value);
            else
                ring.push_back(static_cast<float>(value));
            if (++pos >= capacity)
                pos = 0;
        }
    }
    m_writePos = (start + length) % capacity;
    return true;
}

void NSECGRealTimeController::empty_all_ECG()
{
    std::scoped_lock lock(m_mutex);
    resetLocked(m_rings.size());
}

void NSECGRealTimeController::resetLocked(size_t ringCount)
{
    m_rings.assign(ringCount, {});
    for (auto& ring : m_rings)
        ring.reserve(m_capacity);
    m_writePos = 0;
    m_readPos = 0;
}

uint64_t NSECGRealTimeController::storedLocked() const
{
    const uint64_t write = m_writePos;
    const uint64_t read = m_readPos;
    return write >= read ? write - read : write + m_capacity - read;
}

bool NSECGRealTimeController::enough_point_for_next_piece(uint64_t n) const
{
    std::scoped_lock lock(m_mutex);
    return n < storedLocked();
}

void NSECGRealTimeController::one_piece_completed(uint64_t n)
{
    std::scoped_lock lock(m_mutex);
    // Emptied since the samples were counted (a new source): moving on would put the read
    // position ahead of the write position, and the whole ring would count as unread.
    if (n > storedLocked())
        return;
    const uint64_t capacity = m_capacity;
    uint64_t read = m_readPos + n;
    if (capacity > 0)
        read %= capacity;
    m_readPos = read;
}

std::vector<float> NSECGRealTimeController::getValueForLead(const QString& name, uint64_t length,
                                                            bool& status, uint64_t start) const
{
    std::scoped_lock lock(m_mutex);
    status = true;
    const auto k = m_names.indexOf(name);
    if (k < 0 || static_cast<size_t>(k) >= m_rings.size())
        return {};
    const auto lead = static_cast<size_t>(k);
    if (m_status && lead < m_status->size())
        status = (*m_status)[lead];
    const auto& ring = m_rings[lead];
    const uint64_t capacity = m_capacity;
    std::vector<float> values;
    values.reserve(length);
    uint64_t pos = start;
    for (uint64_t i = 0; i < length && pos < ring.size(); ++i) {
        values.push_back(ring[pos]);
        if (++pos >= capacity)
            pos = 0;
    }
    return values;
}

} // namespace corvana
