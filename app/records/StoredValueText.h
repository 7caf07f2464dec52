#pragma once

#include "libs/stagora/ProtocolRules.h"

#include <QString>

#include <limits>

namespace corvana {

// A time or value read back from the store or a recording, as the pages print it. One that no
// test here can have had (no finite number, or outside its range) prints as "--": never the
// wrapped number an integer conversion makes of it, nor "inf". Stateless.
class StoredValueText
{
public:
    static inline const QString kOutOfRange = QStringLiteral("--");
    // The longest a test's clock runs: every stage and every pre-test level at its longest.
    static constexpr double kLongestSeconds = double(ProtocolRules::kMaxStageCount + 3) * ProtocolRules::kMaxStageSeconds;

    // Minutes and seconds of a time of the test, the seconds truncated, by a format taking two
    // longs; "--" for a time below 0 or beyond kLongestSeconds.
    static QString clock(double seconds, const char* format = "%02ld:%02ld");
    // Any finite value from 0: the bound of what has no tighter one, as METs.
    static constexpr double kLargestFinite = std::numeric_limits<float>::max();

    // The value with its decimals and unit when it lies from lowest to highest.
    static QString number(double value, double lowest, double highest, int decimals, const QString& unit = {});
    static bool within(double value, double lowest, double highest) { return value >= lowest && value <= highest; }
};

} // namespace corvana
