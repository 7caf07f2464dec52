#pragma once

#include "ecgtools/realtime/SweepClock.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <set>

namespace corvana::test {

// A sweep clock that moves only when the test moves it, so that what a sweep shows depends on
// the steps taken and not on how busy the machine is. A wait ends when the clock passes its
// deadline; the test learns that the drawing thread has taken its step when the thread waits
// again with a deadline still ahead (waitForSleeper).
class SteppedSweepClock : public SweepClock
{
public:
    TimePoint now() const override
    {
        std::scoped_lock lock(m_mutex);
        return m_now;
    }

    void waitUntil(TimePoint deadline, const std::function<bool()>& stop) override
    {
        std::unique_lock lock(m_mutex);
        const auto waiting = m_deadlines.insert(deadline);
        m_changed.notify_all();
        m_changed.wait(lock, [&] { return m_now >= deadline || stop(); });
        m_deadlines.erase(waiting);
    }

    void wakeAll() override
    {
        { std::scoped_lock lock(m_mutex); }
        m_changed.notify_all();
    }

    void advance(std::chrono::steady_clock::duration by)
    {
        {
            std::scoped_lock lock(m_mutex);
            m_now += by;
        }
        m_changed.notify_all();
    }

    // Blocks until a thread waits for a time still ahead: after advance() it has woken, done
    // its work and gone back to waiting. The limit only keeps a broken test from hanging.
    bool waitForSleeper(std::chrono::seconds limit = std::chrono::seconds(30))
    {
        std::unique_lock lock(m_mutex);
        return m_changed.wait_for(lock, limit, [this] { return sleeperAheadLocked(); });
    }

    // The earliest deadline a thread waits for, if any waits.
    std::optional<TimePoint> earliestDeadline() const
    {
        std::scoped_lock lock(m_mutex);
        if (m_deadlines.empty())
            return std::nullopt;
        return *m_deadlines.begin();
    }

private:
    bool sleeperAheadLocked() const { return !m_deadlines.empty() && *m_deadlines.rbegin() > m_now; }

    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    TimePoint m_now{std::chrono::hours(1)};
    std::multiset<TimePoint> m_deadlines;
};

} // namespace corvana::test
