#pragma once

#include <QtGlobal>

#include <limits>

namespace corvana {

// Where the window system's clock stands against the steady clock, as its input events tell it.
// Each event carries the window system's time of the hand's act; it is handled at the same moment
// or later, never before, so the least gap between the two seen lately is the clocks' offset,
// counted at worst a little long. Only the recent past counts: a clock that wrapped or started
// over is followed within two spans. Main thread.
class PressClock
{
public:
    // How long a gap seen stays in the reckoning, at least.
    static constexpr qint64 kSpanMs = 30000;

    // An event the window system stamped `stampMs`, handled at `handledMs` on the steady clock.
    void heard(quint64 stampMs, qint64 handledMs);
    // The moment of a stamp `stampMs` on the steady clock, once an event was heard: never later
    // than an event of that stamp was heard.
    qint64 steadyOf(quint64 stampMs) const;

private:
    static constexpr qint64 kNone = std::numeric_limits<qint64>::max();

    qint64 offset() const;

    qint64 spanStartMs_ = 0;
    qint64 least_ = kNone;
    qint64 leastBefore_ = kNone;
};

} // namespace corvana
