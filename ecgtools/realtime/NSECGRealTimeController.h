#pragma once

#include "ecgtools/util/EcgBatch.h"

#include <QStringList>

#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <optional>
#include <vector>

namespace corvana {

// The real-time view's sample store: one ring of samples (µV, as given) per lead, a write
// position shared by all leads and a read position for the sweep, all under one mutex.
// Batches are written from the acquisition thread; the drawing thread moves the read
// position; segments copy their samples on the main thread. The mutex covers only copies
// and position updates, so writing never waits for painting.
class NSECGRealTimeController
{
public:
    using Batch = std::vector<std::vector<float>>;

    NSECGRealTimeController() = default;
    NSECGRealTimeController(const NSECGRealTimeController&) = delete;
    NSECGRealTimeController& operator=(const NSECGRealTimeController&) = delete;

    // One new empty ring per name, both positions at 0.
    void setEcg_name_array(const QStringList& names);
    QStringList ecg_name_array() const;

    // None means every lead is connected.
    void setEcg_lead_status(const std::optional<std::vector<bool>>& status);
    std::optional<std::vector<bool>> ecg_lead_status() const;

    void setNumber_for_maximum_count(uint64_t capacity);
    uint64_t number_for_maximum_count() const { return m_capacity.load(); }

    // Appends one batch, the k-th list to the k-th lead. Refused (false, log line) when the
    // number of lists differs from the number of leads, the lists differ in length, or a
    // list would not fit in the ring. Any thread.
    bool add_realtime_ECG_in_thread(const Batch& batch);
    // The same for a 12-lead batch of whole micro-volts.
    bool add_realtime_ECG_in_thread(const corvana::EcgBatch& batch);

    void empty_all_ECG();

    // True when more than n samples are stored beyond the read position.
    bool enough_point_for_next_piece(uint64_t n) const;
    // Moves the read position on by n; not past the write position (the store may have been
    // emptied since the samples were counted).
    void one_piece_completed(uint64_t n);

    // Up to length samples of one lead from ring position start, wrapping at the capacity
    // and stopping where the ring is not filled yet. An unknown name gives an empty list
    // and status true; status is false only for a lead the status list marks so.
    std::vector<float> getValueForLead(const QString& name, uint64_t length, bool& status,
                                       uint64_t start) const;

    // Plain reads, no lock: a stale value only changes one pacing decision.
    uint64_t last_add_ecg_index() const { return m_writePos.load(std::memory_order_relaxed); }
    uint64_t drawed_ecg_index() const { return m_readPos.load(std::memory_order_relaxed); }

private:
    template <typename Lists>
    bool addBatch(const Lists& batch);
    void resetLocked(size_t ringCount);
    // Samples written beyond the read position.
    uint64_t storedLocked() const;

    mutable std::mutex m_mutex;
    QStringList m_names;
    std::optional<std::vector<bool>> m_status;
    std::vector<std::vector<float>> m_rings;
    std::atomic<uint64_t> m_capacity{0};
    std::atomic<uint64_t> m_writePos{0};
    std::atomic<uint64_t> m_readPos{0};
};

} // namespace corvana
