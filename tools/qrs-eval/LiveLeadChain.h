#pragma once

#include <cstdint>

#include "acquisition/decoder/LiveFilterChain.h"

namespace corvana {

// One lead through the same steps the live acquisition applies before the QRS detector:
// start-up blanking, scaling to 16-bit micro-volts, and the filters the amplifier connection
// sets at every collection start: no high-pass, the mains comb, the 40 Hz low-pass and the
// muscle-noise smoother.
class LiveLeadChain {
public:
    // mainsHz 0 or less: no mains comb. smoothing: the muscle-noise smoother is on.
    LiveLeadChain(int rate, int mainsHz, bool smoothing);

    // One sample in micro-volts; the value the detector would see.
    int16_t process(double microvolts);

    // How long the chain holds a sample back: the mains comb outputs a delayed sample.
    double delaySeconds() const;

private:
    static constexpr double kLowpassHz = 40.0;

    int m_rate;
    int m_blankLeft;
    int m_mainsHz;
    LiveFilterChain m_filters;
};

} // namespace corvana
