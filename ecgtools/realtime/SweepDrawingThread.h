#pragma once

#include "ecgtools/realtime/SweepClock.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

class QThread;

namespace corvana {

class NSECGRealTimeController;

// Sets the pace of the real-time sweep. Batches arrive in bursts, but paper has to move evenly,
// so a step comes from this thread's clock, never from the arrival of data.
// Thread: its own, named kThreadName. It only moves the read position and tells the rows where
// their next segment starts; the rows paint on the main thread, so no lock is held while painting.
class SweepDrawingThread
{
public:
    static constexpr const char* kThreadName = "Control Play Thread.";
    // Steps come this much closer together while more than a second of samples waits, so a late
    // burst is drawn off quickly instead of leaving the screen behind the patient.
    static constexpr double kCatchUpPause = 0.5;

    struct Pace
    {
        float ecgRate;     // samples per second
        float viewFresh;   // steps per second
        uint64_t overlap;  // samples a segment reads beyond each edge
    };
    using PaceSource = std::function<Pace()>;
    using StepSink = std::function<void(uint64_t readPosition)>;

    SweepDrawingThread(NSECGRealTimeController& store, PaceSource pace, StepSink drawStep,
                       std::shared_ptr<SweepClock> clock = SweepClock::steady());
    ~SweepDrawingThread();
    SweepDrawingThread(const SweepDrawingThread&) = delete;
    SweepDrawingThread& operator=(const SweepDrawingThread&) = delete;

    void start();
    // Harmless when not running.
    void stop();
    bool isRunning() const;

    // One step with no pause after it. Returns how far the read position moved: 0 while fewer
    // samples wait than a segment reads, so the sweep halts, rather than jumps, when data stops.
    uint64_t step();

    // A segment reads past both its edges so that neighbouring segments join without a seam.
    static uint64_t samplesNeeded(const Pace& pace);
    // In step intervals. A backlog that wraps past the ring's end is not seen as one; it only
    // delays catching up by a step or two.
    static double pauseFor(uint64_t writePosition, uint64_t readPosition, float ecgRate);

private:
    void run();

    NSECGRealTimeController& m_store;
    PaceSource m_pace;
    StepSink m_drawStep;
    std::shared_ptr<SweepClock> m_clock;
    // Whole samples per step alternate (26, 26, 27 at 660/s); the carry keeps the average exact.
    float m_carry = 0;

    QThread* m_thread = nullptr;
    std::atomic<bool> m_stopping{false};
};

} // namespace corvana
