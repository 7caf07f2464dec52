#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <cstdint>

namespace corvana {

class MainScreenState;

// How long the main thread's event loop waited at most while a pre-test phase ended and while
// the test was completed, each from leaving its recording state until the phase is finished or the
// review (or home) is entered: a timer ticking every 20 ms notes the gaps between its ticks, and
// a state entered the gap so far. Main thread.
class EventLoopWaits : public QObject
{
public:
    explicit EventLoopWaits(const MainScreenState& state);

    qint64 phaseEndMs() const { return longest_[kPhaseEnd]; }
    qint64 completionMs() const { return longest_[kCompletion]; }
    // When the review opened, on the steady clock in ms; 0 before.
    qint64 reviewAtMs() const { return reviewAt_; }

private:
    enum Ending { kPhaseEnd, kCompletion, kNone };

    void tick();
    void entered(qint64 state);
    void note(qint64 gap);

    QTimer ticks_;
    QElapsedTimer sinceTick_;
    int64_t lastState_;
    Ending ending_ = kNone;
    qint64 longest_[2] = {0, 0};
    qint64 reviewAt_ = 0;
};

} // namespace corvana
