/*
 * Turns window-system stamps into steady-clock times by adding the smaller of the least gaps in
 * the current and previous spans.
 */
#include "app/shell/PressClock.h"

#include <algorithm>

namespace corvana {

void PressClock::heard(quint64 stampMs, qint64 handledMs)
{
    if (least_ == kNone || handledMs - spanStartMs_ >= kSpanMs) {
        leastBefore_ = least_;
        least_ = kNone;
        spanStartMs_ = handledMs;
    }
    // Stamped 1000 and handled at 5020, an event gives a gap of 4020.
    least_ = std::min(least_, handledMs - qint64(stampMs));
}

qint64 PressClock::offset() const
{
    return std::min(least_, leastBefore_);
}

qint64 PressClock::steadyOf(quint64 stampMs) const
{
    return qint64(stampMs) + offset();
}

} // namespace corvana
