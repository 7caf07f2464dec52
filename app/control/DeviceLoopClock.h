#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace corvana {

// Time as the device control loop sees it: the present moment and the pause between two turns.
// This base is the real steady clock; a test hands the loop a clock it steps by hand, so ramps
// of minutes run without waiting.
// Threads: now() and sleepFor() on the loop thread, interrupt() from any thread.
class DeviceLoopClock
{
public:
    DeviceLoopClock();
    virtual ~DeviceLoopClock() = default;

    // Seconds since the clock was made.
    virtual double now() const;
    // Sleeps, or returns early once interrupt() was called.
    virtual void sleepFor(double seconds);
    // Ends every sleep, now and later: the loop is shutting down.
    virtual void interrupt();

private:
    const std::chrono::steady_clock::time_point start_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool interrupted_ = false;
};

} // namespace corvana
