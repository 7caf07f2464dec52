#pragma once

#include "libs/stagora/ZKStressProtocolElement.h"

namespace corvana {

class StressTest;

// The three pre-test levels of a new test from the protocol's pretest table: row 0 the resting
// ECG, row 1 deep breathing, row 2 the warm-up.
class PretestLevels
{
public:
    enum class Refusal { None, TooFewRows, RestingViewingTooLong };

    // The resting ECG is held in memory while it is viewed: three minutes at most.
    static constexpr int kLongestRestingViewingSeconds = 180;
    // Every phase may be ended from this second on; the resting ECG keeps at least this much.
    static constexpr float kMinimumSeconds = 20.0f;

    // Whether a test may be made from the table. Asked before the test record is made, so that
    // a refused start leaves no test without a resting level behind.
    static Refusal check(const ProtocolElements& pretest);
    // Makes the levels of the test from a table that check() accepts.
    static void attach(StressTest* test, const ProtocolElements& pretest);
};

} // namespace corvana
