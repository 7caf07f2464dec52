#pragma once

#include "app/records/NSSpeedObject.h"

#include <QString>

namespace corvana {

class RecordedValues;
class StressTest;

// The highest METs of one test's exercise recording, the second it was first reached and the
// load behind it. Read from the test itself, so a report never shows another test's values.
struct TestMaximumMET
{
    // Whether any second held a load to take METs from.
    bool found = false;
    float met = 0.0f;
    float atSecond = 0.0f;
    NSSpeedObject load;

    static TestMaximumMET of(const StressTest& test, const RecordedValues& recorded);
    // "%.0f W" for an ergometer test, otherwise speed and grade.
    QString loadText(int64_t deviceType) const;
    // "%.1f (stage)" with the name of the stage that holds the second; "--" without one.
    QString metWithStage(const StressTest& test) const;
};

} // namespace corvana
