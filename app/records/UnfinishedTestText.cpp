#include "app/records/UnfinishedTestText.h"

#include "app/records/InterruptedTestRecovery.h"
#include "app/records/StoredValueText.h"
#include "app/records/StressTest.h"

namespace corvana {

QString UnfinishedTestText::exerciseTime(const StressTest& test)
{
    if (!InterruptedTestRecovery::exerciseWaits(test))
        return QString();
    // The stages stored before a kill may end well before the recording does.
    const InterruptedTestRecovery::SoFar soFar = InterruptedTestRecovery::exerciseSoFar(test);
    return (soFar.recorded ? QStringLiteral("%1 so far, unfinished") : QStringLiteral("%1+, unfinished"))
        .arg(StoredValueText::clock(soFar.seconds));
}

QString UnfinishedTestText::note(const StressTest& test)
{
    if (!InterruptedTestRecovery::exerciseWaits(test))
        return QString();
    const InterruptedTestRecovery::SoFar soFar = InterruptedTestRecovery::exerciseSoFar(test);
    const QString held = soFar.recorded
        ? QStringLiteral("Not yet completed: %1 of exercise recorded so far.")
        : QStringLiteral("Not yet completed: its recording cannot be read, and its stored stages hold at least %1 of "
                         "exercise so far.");
    return held.arg(StoredValueText::clock(soFar.seconds))
           + QStringLiteral(" It is completed from its recording at the next start, or when it is opened, once its "
                            "folder can be read and written.");
}

QString UnfinishedTestText::listedTime(const StressTest& test)
{
    const QString unfinished = exerciseTime(test);
    return unfinished.isEmpty() ? test.durationString() : unfinished;
}

} // namespace corvana
