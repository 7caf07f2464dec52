#pragma once

#include <cstdint>

#include "libs/orvale/RecentValues.h"

namespace corvana {

// Mean heart rate from the newest spans between two normal beats. A span holding one or two
// other beats (ectopic beats, or the premature beat and its pause) counts as that many intervals
// of its mean length, so that bigeminy and trigeminy still tell the rate; longer runs of other
// beats (a tachycardia, a noise burst) are left out, and the trimmed mean drops what is left of
// outliers (a missed or an extra beat).
class HeartRateMeter {
public:
    static constexpr double kPrematureShare = 0.75; // as for a premature atrial beat

    explicit HeartRateMeter(int rate);

    // A detected beat at sample `at`; normal: of the dominant shape and not premature.
    void beat(int64_t at, bool normal);
    // Whether an interval of this many samples since the last beat comes early for the rhythm:
    // before `share` of the normal interval.
    bool premature(int64_t interval, double share = kPrematureShare) const;
    // Beats per minute at sample `now`; 0 before two spans and after a long silence.
    int16_t rate(int64_t now) const;

private:
    int m_rate;
    RecentValues m_intervals;
    int64_t m_lastBeat = -1;
    int64_t m_lastNormal = -1;
    int m_others = 0; // beats since the last normal one
};

} // namespace corvana
