#include "app/records/LoadMETs.h"

#include "app/records/StressTest.h"
#include "ecgtools/util/Tolvane.h"

namespace corvana {

namespace {

constexpr int64_t kTreadmill = 1;

} // namespace

float LoadMETs::of(const StressTest* test, float speedKmh, float gradePercent, float powerW)
{
    if (test && test->deviceType() == kTreadmill)
        return Tolvane::METwithTreanmillSpeed(speedKmh, gradePercent);
    return Tolvane::METwithErgometerPower(powerW, test ? test->weight() : 0.0f);
}

} // namespace corvana
