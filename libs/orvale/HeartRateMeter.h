#pragma once

#include <cstdint>

#include "libs/orvale/RecentValues.h"

namespace corvana {

// Mean heart rate from the newest intervals between two consecutive normal beats (no ectopic
// beat or noise detection in between): a missed or extra beat, or an ectopic one, leaves out
// the intervals it touches, and the trimmed mean drops what is left of outliers.
class HeartRateMeter {
public:
    explicit HeartRateMeter(int rate);

    // A detected beat at sample `at`; normal: of the dominant shape and not premature.
    void beat(int64_t at, bool normal);
    // Whether an interval of this many samples since the last beat comes early for the rhythm.
    bool premature(int64_t interval) const;
    // Beats per minute at sample `now`; 0 before two normal intervals and after a long silence.
    int16_t rate(int64_t now) const;

private:
    int m_rate;
    RecentValues m_intervals;
    int64_t m_lastBeat = -1;
    bool m_lastNormal = false;
};

} // namespace corvana
