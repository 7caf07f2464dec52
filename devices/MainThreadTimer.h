#pragma once

#include <QObject>

#include <functional>
#include <memory>

class QTimer;

namespace corvana {

// A repeating timer on the application's main thread that any thread may start and stop;
// the action runs on the main thread. Drivers are not QObjects and are called from the
// device control thread, yet their timers must run where the port notices arrive.
class MainThreadTimer
{
public:
    MainThreadTimer(int intervalMs, std::function<void()> action);
    ~MainThreadTimer();
    MainThreadTimer(const MainThreadTimer&) = delete;
    MainThreadTimer& operator=(const MainThreadTimer&) = delete;

    void start();
    void stop();

private:
    struct Owner;
    // Shared with the queued calls, so a call that arrives after destruction finds it stopped.
    std::shared_ptr<Owner> owner_;
};

} // namespace corvana
