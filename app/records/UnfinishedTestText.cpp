#include "app/records/UnfinishedTestText.h"

#include "app/records/InterruptedTestRecovery.h"
#include "app/records/StaticLevel.h"
#include "app/records/StoredValueText.h"
#include "app/records/StressTest.h"

namespace corvana {

namespace {

const QString kSoFar = QStringLiteral("%1 so far, unfinished");
const QString kAtLeast = QStringLiteral("%1+, unfinished");
const QString kAfterward = QStringLiteral(" It is completed from its recording at the next start, or when it is "
                                          "opened, once its folder can be read and written.");

// The pre-test seconds on record: a phase not yet kept holds its plan, not what it recorded.
float keptPretestSeconds(const StressTest& test)
{
    const StaticLevel* waited = InterruptedTestRecovery::waitedPhase(test);
    return test.recordedPretestSeconds() - (waited && waited->rate() > 0.0f ? waited->duration() : 0.0f);
}

} // namespace

QString UnfinishedTestText::exerciseTime(const StressTest& test)
{
    const TestWait wait = InterruptedTestRecovery::waitOf(test);
    if (wait == TestWait::kNothing)
        return QString();
    if (InterruptedTestRecovery::waitedPhase(test))
        return kSoFar.arg(StoredValueText::clock(0.0f));
    // The stages stored before a kill may end well before the recording does.
    const InterruptedTestRecovery::SoFar soFar = InterruptedTestRecovery::exerciseSoFar(test);
    return (soFar.recorded ? kSoFar : kAtLeast).arg(StoredValueText::clock(soFar.seconds));
}

QString UnfinishedTestText::totalTime(const StressTest& test)
{
    const TestWait wait = InterruptedTestRecovery::waitOf(test);
    if (wait == TestWait::kNothing)
        return test.durationString();
    const float kept = keptPretestSeconds(test);
    if (InterruptedTestRecovery::waitedPhase(test))
        return kAtLeast.arg(StoredValueText::clock(kept));
    const InterruptedTestRecovery::SoFar soFar = InterruptedTestRecovery::exerciseSoFar(test);
    return (soFar.recorded ? kSoFar : kAtLeast).arg(StoredValueText::clock(kept + soFar.seconds));
}

QString UnfinishedTestText::note(const StressTest& test)
{
    const TestWait wait = InterruptedTestRecovery::waitOf(test);
    if (wait == TestWait::kNothing)
        return QString();
    if (InterruptedTestRecovery::waitedPhase(test)) {
        const QString phase = wait == TestWait::kWarmUp ? QStringLiteral("warm-up") : QStringLiteral("deep-breathing");
        return QStringLiteral("Not yet completed: its %1 recording is not yet kept.").arg(phase) + kAfterward;
    }
    const InterruptedTestRecovery::SoFar soFar = InterruptedTestRecovery::exerciseSoFar(test);
    const QString held = soFar.recorded
        ? QStringLiteral("Not yet completed: %1 of exercise recorded so far.")
        : QStringLiteral("Not yet completed: its recording cannot be read, and its stored stages hold at least %1 of "
                         "exercise so far.");
    return held.arg(StoredValueText::clock(soFar.seconds)) + kAfterward;
}

QString UnfinishedTestText::refusal(const QString& then)
{
    return QStringLiteral("This test is not yet completed: its recording waits to be completed in its folder. Open "
                          "the test once its folder can be read, or start the program again, which completes it; "
                          "then %1.")
        .arg(then);
}

} // namespace corvana
