#pragma once

#include <chrono>
#include <functional>
#include <memory>

namespace corvana {

// The time the sweep runs on: when the drawing thread steps, and where the fades and front dots
// of the rows stand. The real one is the steady clock; a test steps its own, so that what the
// sweep shows depends on steps taken, not on how busy the machine is.
// Any thread.
class SweepClock
{
public:
    using TimePoint = std::chrono::steady_clock::time_point;

    virtual ~SweepClock() = default;

    virtual TimePoint now() const = 0;
    // Returns once now() has reached deadline or stop() holds. stop() is tested under the
    // clock's own lock, so a flag set before wakeAll() is never missed.
    virtual void waitUntil(TimePoint deadline, const std::function<bool()>& stop) = 0;
    // Makes every waiter test its stop condition again.
    virtual void wakeAll() = 0;

    // A clock on std::chrono::steady_clock.
    static std::shared_ptr<SweepClock> steady();
};

} // namespace corvana
