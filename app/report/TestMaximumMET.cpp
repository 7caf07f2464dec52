#include "app/report/TestMaximumMET.h"

#include "app/records/LoadMETs.h"
#include "app/records/RecordedValues.h"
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
        const auto values = recorded.loadSpeedFor(float(second), kExercisePhase);
        if (!values)
            break;
        const float mets = LoadMETs::of(&test, values->treanmillSpeed, values->treanmillSlope, values->power);
        if (mets > best.met) {
            best.met = mets;
            best.atSecond = float(second);
            best.load = *values;
        }
    }
    return best;
}

QString TestMaximumMET::loadText(int64_t deviceType) const
{
    if (deviceType == kErgometer)
        return QString::asprintf("%.0f W", double(load.power));
    return QString::asprintf("%.1f km/h  %.1f%%", double(load.treanmillSpeed), double(load.treanmillSlope));
}

QString TestMaximumMET::metWithStage(const StressTest& test) const
{
    const StressTestLevel* level = test.levelFor(atSecond);
    return QStringLiteral("%1 (%2)").arg(QString::asprintf("%.1f", double(met)), level ? level->name() : QString());
}

} // namespace corvana
