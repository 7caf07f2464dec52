/*
 * Scans the exercise recording second by second for the highest METs; the two text methods then
 * format the result for a report.
 */
#include "app/report/TestMaximumMET.h"

#include "app/records/LoadMETs.h"
#include "app/records/RecordedValues.h"
#include "app/records/StoredValueText.h"
#include "app/records/StressTest.h"
#include "app/records/StressTestLevel.h"

namespace corvana {

namespace {
constexpr int kExercisePhase = 3;
constexpr int64_t kErgometer = 2;
} // namespace

TestMaximumMET TestMaximumMET::of(const StressTest& test, const RecordedValues& recorded)
{
    TestMaximumMET best;
    const int seconds = int(recorded.readableSeconds(test.runningDurationWithReal(true), kExercisePhase));
    for (int second = 0; second < seconds; ++second) {
        // The first second without a recorded load ends the scan, while a load without METs is
        // only passed over.
        const auto values = recorded.loadSpeedFor(float(second), kExercisePhase);
        if (!values)
            break;
        // A second whose load no device gives holds no METs to compare.
        const std::optional<float> mets = LoadMETs::ofRecorded(&test, *values);
        // The strict comparison keeps the earliest second of a tie: 5.0, 7.2, 7.2 gives second 1.
        // Testing found first lets even a value of zero count.
        if (mets && (!best.found || *mets > best.met)) {
            best.found = true;
            best.met = *mets;
            best.atSecond = float(second);
            best.load = *values;
        }
    }
    return best;
}

// Does not look at found: without a result it formats the default load. Types other than the
// ergometer are written as treadmill.
QString TestMaximumMET::loadText(int64_t deviceType) const
{
    if (deviceType == kErgometer)
        return StoredValueText::ergometerValue(load.power, 0, QStringLiteral(" W"));
    return StoredValueText::treadmillValue(load.treanmillSpeed, 1, QStringLiteral(" km/h  "))
         + StoredValueText::treadmillValue(load.treanmillSlope, 1, QStringLiteral("%"));
}

QString TestMaximumMET::metWithStage(const StressTest& test) const
{
    if (!found)
        return StoredValueText::kOutOfRange;
    // No stage at that second leaves the brackets empty.
    const StressTestLevel* level = test.levelFor(atSecond);
    return QStringLiteral("%1 (%2)").arg(StoredValueText::nonNegative(met, 1), level ? level->name() : QString());
}

} // namespace corvana
