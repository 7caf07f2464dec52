#pragma once

#include <cstdint>

#include "libs/orvale/SampleRing.h"
#include "libs/orvale/TemplateFrame.h"

namespace corvana {

// Removes pacemaker pulses: a jump within one sample, on several leads at once, out of a flat
// signal, and what the amplifier makes of it (a plateau, a decay, a ringing) for up to 30 ms.
// Left in, the pulse is the steepest thing in a paced beat: the detector marks the beat on it
// and the QRS onset and end close around it, whatever the wide QRS that follows. The pulse's
// samples are replaced by the line from the last sample before it to the first one after it
// where the signal is back near that level and calm, so the columns come out 32 ms late.
class PaceSpikeFilter {
public:
    explicit PaceSpikeFilter(int rate);

    // One column in; true with `out` set once the column delay() samples older is final.
    bool push(const LeadColumn& in, LeadColumn& out);
    int delay() const { return m_delay; }

private:
    // The largest one-sample jump at sample n when the samples before it were flat; 0 for none.
    float pulseAt(int64_t n) const;
    bool settledAt(int64_t n, int64_t pulse, float jump) const;
    void bridge(int64_t pulse, float jump);

    int m_maxWidth; // samples
    int m_delay;
    SampleRing<LeadColumn> m_recent;
    int64_t m_pulse = -1; // first sample of a pulse waiting to be bridged
    float m_jump = 0.0f;
};

} // namespace corvana
