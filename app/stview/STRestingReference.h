#pragma once

#include "app/stview/STLists.h"

#include <array>
#include <optional>

namespace corvana {

class StressTest;

// The resting ST reference of a test, copied out of its resting level: the sample rate and,
// per lead, the resting template, level, slope and the Z, J and J+ms points. A copy, so that a
// drawing never reaches into the store. Main thread (the copy may be read anywhere).
class STRestingReference
{
public:
    struct Lead
    {
        STTemplate samples;
        int16_t uv = 0;
        float slope = 0;
        int16_t z = 0;
        int16_t j = 0;
        int16_t jms = 0;
    };

    // Empty without a test, without a resting level or without its ST reference.
    static STRestingReference fromTest(const StressTest* test);

    bool hasLevel() const { return hasLevel_; }
    // 0 without a resting level.
    float rate() const { return rate_; }
    bool hasResult() const { return hasResult_; }
    // None outside 0..11 or when the lead has no record.
    const Lead* lead(int64_t index) const;
    // The lead's template, empty when it has none.
    STTemplate templateOf(int64_t index) const;
    // Lead I's record, where the shared Z, J and J+ms are read without a current value.
    const Lead* leadI() const { return lead(0); }

private:
    bool hasLevel_ = false;
    bool hasResult_ = false;
    float rate_ = 0;
    std::array<std::optional<Lead>, 12> leads_;
};

} // namespace corvana
