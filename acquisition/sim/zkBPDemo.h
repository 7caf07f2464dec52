#pragma once

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

// Answers blood-pressure requests while the demo signal is on: after 5 to 9 s it reports
// a failed measurement (one in ten) or a random pressure pair, as a monitor would.
//
// Thread: each measurement runs on a thread of its own; the handler is called there.
class zkBPDemo
{
public:
    using Handler = std::function<void(bool success, int diastolic, int systolic)>;

    static zkBPDemo& defaultBP();

    zkBPDemo() = default;
    ~zkBPDemo();
    zkBPDemo(const zkBPDemo&) = delete;
    zkBPDemo& operator=(const zkBPDemo&) = delete;

    bool isTesting() const { return isTesting_; }
    void setIsTesting(bool testing) { isTesting_ = testing; }

    // False, with a log line, while a measurement is under way.
    bool requestBloodPressureWithHandler(Handler handler);

private:
    void measure(Handler handler);

    std::atomic<bool> isTesting_{false};
    std::mutex threadMutex_;
    std::thread measurement_;
    // Lets the destructor cut a measurement short instead of waiting out its delay.
    std::mutex closeMutex_;
    std::condition_variable closeWake_;
    bool closing_ = false;
};
