#pragma once

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace corvana {

// Stands in for the SpO2 sensor while the simulated signal is on: a value every 1.0, 1.5 or
// 2.0 s, drawn by the settings, never above 1.0, handed to the callback on the source's thread.
//
// Threads: one producer at a time. A stop wakes the producer, so at most the value in progress
// is still delivered; a start right after a stop waits for the old producer to leave. The
// callback must not wait for the thread that starts or stops the source.
class zkSPO2Demo
{
public:
    using Handler = std::function<void(float fraction)>;
    using ValueSource = std::function<float()>;

    explicit zkSPO2Demo(ValueSource values);
    ~zkSPO2Demo();
    zkSPO2Demo(const zkSPO2Demo&) = delete;
    zkSPO2Demo& operator=(const zkSPO2Demo&) = delete;

    // False, keeping the earlier callback, while running.
    bool startWithHandler(Handler handler);
    bool stop();
    // Starts again with the kept callback; nothing before a first start.
    void collect_start();
    void collect_stop() { stop(); }

    bool isRunning() const { return isRunning_; }
    float lastResult() const { return lastResult_; }

private:
    void produce(Handler handler);
    void joinProducer();

    ValueSource values_;
    std::atomic<bool> isRunning_{false};
    std::atomic<float> lastResult_{0.0f};
    Handler lastHandler_;
    std::thread producer_;
    std::mutex wakeMutex_;
    std::condition_variable wake_;
};

} // namespace corvana
