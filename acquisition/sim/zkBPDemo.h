#pragma once

#include <QRandomGenerator>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <stop_token>

namespace corvana {

// Answers blood-pressure requests while the demo signal is on: after 5 to 9 s it reports
// a failed measurement (one in ten) or the demo patient's pressure with a few mmHg of scatter,
// as a monitor would: about 130/80 at rest, the systolic rising 9 mmHg a stage with the
// diastolic level or slightly falling, and both going back in recovery.
//
// Thread: each measurement runs on a thread of its own; the handler is called there, before
// isTesting() clears. A measurement still waiting when the object goes away ends without
// calling its handler.
class zkBPDemo
{
public:
    using Handler = std::function<void(bool success, int diastolic, int systolic)>;
    // How a measurement waits out its delay, on the measurement's thread: true once the delay
    // has passed, false as soon as `stop` is requested (the demo is going away).
    using Wait = std::function<bool(std::chrono::milliseconds delay, std::stop_token stop)>;

    static zkBPDemo& defaultBP();

    // Real time and a random seed.
    zkBPDemo();
    // The same seed gives the same delays and results; `wait` stands in for real time.
    zkBPDemo(quint32 seed, Wait wait);
    ~zkBPDemo();
    zkBPDemo(const zkBPDemo&) = delete;
    zkBPDemo& operator=(const zkBPDemo&) = delete;

    // The real-time wait.
    static bool waitRealTime(std::chrono::milliseconds delay, std::stop_token stop);

    // Where the patient is: 0 exercise stages at rest, else the number of the exercise stage
    // reached and how many recovery stages have begun since (0 while exercising).
    void followStage(int exerciseStage, int recoveryStage);

    bool isTesting() const { return state_->isTesting; }
    void setIsTesting(bool testing) { state_->isTesting = testing; }

    // False, with a log line, while a measurement is under way.
    bool requestBloodPressureWithHandler(Handler handler);

private:
    // Shared with the measurement threads, so that none outlives what it touches.
    struct State
    {
        State(quint32 seed, Wait wait);

        std::atomic<bool> isTesting{false};
        const Wait wait;
        std::mutex mutex; // guards random and the stage
        QRandomGenerator random;
        int exerciseStage = 0;
        int recoveryStage = 0;
    };

    static void measure(State& state, const Handler& handler, std::stop_token stop);

    std::shared_ptr<State> state_;
    std::stop_source stop_;
};

} // namespace corvana
