/*
 * Gathers a test's phases and stages as pointers to the records themselves, not copies, and reads
 * durations and the resting pressure so that an absent phase needs no check by the caller.
 */
#include "app/report/ReportRecordLists.h"

#include "app/records/BPResult.h"
#include "app/records/StaticLevel.h"
#include "app/records/StressTest.h"
#include "app/records/StressTestLevel.h"

namespace corvana {

QList<StoredObject*> ReportRecordLists::phases(const StressTest& test, const QList<StaticLevel*>& pretest)
{
    QList<StoredObject*> found;
    // Null entries are skipped, so a caller may pass phases the test lacks.
    for (StaticLevel* level : pretest)
        if (level && level->isAvailableLevle())
            found.append(level);
    for (StressTestLevel* stage : test.myLevels())
        if (stage->duration_real() > 0)
            found.append(stage);
    return found;
}

float ReportRecordLists::durationOf(const StaticLevel* level)
{
    return level ? level->duration() : 0.0f;
}

float ReportRecordLists::pretestSeconds(const StressTest& test)
{
    // Availability is not asked here: resting 10 s, no deep breathing and warm-up 60 s give 10 + 0
    // + 60 = 70.
    return durationOf(test.staticECG()) + durationOf(test.deepbreathing()) + durationOf(test.warmup());
}

const BPResult* ReportRecordLists::restingPressure(const StressTest& test)
{
    const StaticLevel* resting = test.staticECG();
    return resting ? resting->bpResult() : nullptr;
}

} // namespace corvana
