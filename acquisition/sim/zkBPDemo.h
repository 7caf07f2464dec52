#pragma once

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

// Answers blood-pressure requests while the demo signal is on: after 5 to 9 s it reports
// a failed measurement (one in ten) or a random pressure pair, as a monitor would.
//
// Thread: each measurement runs on a thread of its own; the handler is called there, before
// isTesting() clears. A measurement still waiting when the object goes away ends without
// calling its handler.
class zkBPDemo
{
public:
    using Handler = std::function<void(bool success, int diastolic, int systolic)>;

    static zkBPDemo& defaultBP();

    zkBPDemo();
    ~zkBPDemo();
    zkBPDemo(const zkBPDemo&) = delete;
    zkBPDemo& operator=(const zkBPDemo&) = delete;

    bool isTesting() const { return state_->isTesting; }
    void setIsTesting(bool testing) { state_->isTesting = testing; }

    // False, with a log line, while a measurement is under way.
    bool requestBloodPressureWithHandler(Handler handler);

private:
    // Shared with the measurement threads, so that none outlives what it touches.
    struct State {
        std::atomic<bool> isTesting{false};
        std::mutex mutex;
        std::condition_variable wake;
        bool closing = false;
    };

    static void measure(const std::shared_ptr<State>& state, const Handler& handler);

    std::shared_ptr<State> state_;
};
