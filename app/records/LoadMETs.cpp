#include "app/records/LoadMETs.h"

#include "app/records/StoredValueText.h"
#include "app/records/StressTest.h"
#include "ecgtools/util/Tolvane.h"

#include <cmath>

namespace corvana {

namespace {

constexpr int64_t kTreadmill = 1;

bool treadmillOf(const StressTest* test)
{
    return test && test->deviceType() == kTreadmill;
}

} // namespace

float LoadMETs::of(const StressTest* test, float speedKmh, float gradePercent, float powerW)
{
    if (treadmillOf(test))
        return Tolvane::METwithTreanmillSpeed(speedKmh, gradePercent);
    return Tolvane::METwithErgometerPower(powerW, test ? test->weight() : 0.0f);
}

std::optional<float> LoadMETs::ofRecorded(const StressTest* test, const NSSpeedObject& load)
{
    const bool reported = treadmillOf(test)
        ? StoredValueText::within(load.treanmillSpeed, 0.0, NSSpeedObject::kMaxTreadmillValue)
              && StoredValueText::within(load.treanmillSlope, 0.0, NSSpeedObject::kMaxTreadmillValue)
        : StoredValueText::within(load.power, 0.0, NSSpeedObject::kMaxErgometerValue);
    const float mets = of(test, load.treanmillSpeed, load.treanmillSlope, load.power);
    if (!reported || !weighed(test) || !std::isfinite(mets))
        return std::nullopt;
    return mets;
}

bool LoadMETs::weighed(const StressTest* test)
{
    return treadmillOf(test) || !StoredValueText::impossibleWeight(test ? test->weight() : 0.0f);
}

QString LoadMETs::text(const StressTest* test, const std::optional<NSSpeedObject>& load)
{
    const std::optional<float> mets = load ? ofRecorded(test, *load) : std::nullopt;
    return mets ? StoredValueText::nonNegative(*mets, 1) : StoredValueText::kOutOfRange;
}

QString LoadMETs::text(const StressTest* test, float mets)
{
    return weighed(test) ? StoredValueText::nonNegative(mets, 1) : StoredValueText::kOutOfRange;
}

QString LoadMETs::ergometerText(float powerW, float weightKg)
{
    if (StoredValueText::impossibleWeight(weightKg))
        return StoredValueText::kOutOfRange;
    return StoredValueText::nonNegative(Tolvane::METwithErgometerPower(powerW, weightKg), 1);
}

} // namespace corvana
