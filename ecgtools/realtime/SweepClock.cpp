#include "ecgtools/realtime/SweepClock.h"

#include <condition_variable>
#include <mutex>

namespace corvana {

namespace {

class SteadySweepClock : public SweepClock
{
public:
    TimePoint now() const override { return std::chrono::steady_clock::now(); }

    void waitUntil(TimePoint deadline, const std::function<bool()>& stop) override
    {
        std::unique_lock lock(m_mutex);
        m_wake.wait_until(lock, deadline, stop);
    }

    void wakeAll() override
    {
        // Taking the lock orders the caller's stop flag before a waiter's next test of it.
        { std::scoped_lock lock(m_mutex); }
        m_wake.notify_all();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_wake;
};

} // namespace

std::shared_ptr<SweepClock> SweepClock::steady()
{
    return std::make_shared<SteadySweepClock>();
}

} // namespace corvana
