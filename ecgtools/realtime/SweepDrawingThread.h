#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>

class NSECGRealTimeController;
class QThread;

namespace corvana {

// The real-time view's drawing thread ("Control Play Thread."): once per sweep step it checks
// that the store holds enough samples for the next segment, tells the rows to draw it from the
// read position, advances the read position by one step's samples and sleeps to an absolute
// deadline; with more than a second of samples waiting it steps twice as fast. It never paints
// and holds no lock while the rows draw: the rows post their drawing to the main thread.
class SweepDrawingThread
{
public:
    static constexpr const char* kThreadName = "Control Play Thread.";
    // Backlog steps come at this fraction of the normal step interval.
    static constexpr double kCatchUpPause = 0.5;

    struct Pace
    {
        float ecgRate;     // samples per second
        float viewFresh;   // steps per second
        uint64_t overlap;  // samples a segment reads beyond each edge
    };
    using PaceSource = std::function<Pace()>;
    using StepSink = std::function<void(uint64_t readPosition)>;

    SweepDrawingThread(NSECGRealTimeController& store, PaceSource pace, StepSink drawStep);
    ~SweepDrawingThread();
    SweepDrawingThread(const SweepDrawingThread&) = delete;
    SweepDrawingThread& operator=(const SweepDrawingThread&) = delete;

    void start();
    // Wakes the thread and waits for it to end; harmless when not running.
    void stop();
    bool isRunning() const;

    // One step without the pause: draws and advances when enough samples wait.
    // Returns the number of samples the read position moved (0 when it waited).
    uint64_t step();

    // Samples one segment reads: one step's worth plus the overlap on each side.
    static uint64_t samplesNeeded(const Pace& pace);
    // Pause of the next step in step intervals: the catch-up pause while more than a second
    // of samples waits ahead of the read position (not counting a backlog across the ring's end).
    static double pauseFor(uint64_t writePosition, uint64_t readPosition, float ecgRate);

private:
    void run();

    NSECGRealTimeController& m_store;
    PaceSource m_pace;
    StepSink m_drawStep;
    float m_carry = 0;  // fraction of a sample carried to the next step

    QThread* m_thread = nullptr;
    std::mutex m_sleepMutex;
    std::condition_variable m_wake;
    std::atomic<bool> m_stopping{false};
};

} // namespace corvana
