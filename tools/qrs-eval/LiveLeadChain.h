#pragma once

#include <cstdint>

#include "acquisition/filters/CMultiChannelLowpass2.h"

namespace corvana {

// One lead through the same steps the live acquisition applies before the QRS detector:
// start-up blanking, scaling to 16-bit micro-volts, and the 40 Hz low-pass the amplifier
// connection sets at every collection start (no high-pass).
class LiveLeadChain {
public:
    explicit LiveLeadChain(int rate);

    // One sample in micro-volts; the value the detector would see.
    int16_t process(double microvolts);

private:
    static constexpr double kLowpassHz = 40.0;

    int m_blankLeft;
    CMultiChannelLowpass2 m_lowpass;
};

} // namespace corvana
