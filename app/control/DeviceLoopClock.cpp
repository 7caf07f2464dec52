#include "app/control/DeviceLoopClock.h"

namespace corvana {

DeviceLoopClock::DeviceLoopClock()
    : start_(std::chrono::steady_clock::now())
{
}

double DeviceLoopClock::now() const
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
}

void DeviceLoopClock::sleepFor(double seconds)
{
    std::unique_lock lock(mutex_);
    wake_.wait_for(lock, std::chrono::duration<double>(seconds), [this] { return interrupted_; });
}

void DeviceLoopClock::interrupt()
{
    {
        std::scoped_lock lock(mutex_);
        interrupted_ = true;
    }
    wake_.notify_all();
}

} // namespace corvana
