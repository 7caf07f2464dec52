#include "app/control/TestCompletion.h"

#include "acquisition/sim/zkECGDemo.h"
#include "app/control/ControlLog.h"
#include "app/control/DemoSources.h"
#include "app/control/LiveTestPanels.h"
#include "app/control/MainLog.h"
#include "app/control/MainScreenState.h"
#include "app/control/TestRun.h"
#include "app/records/CompletedTestResults.h"
#include "app/records/InterruptedTestRecovery.h"
#include "app/records/NSStressTestDataManager.h"
#include "app/records/Patient.h"
#include "app/records/RecordStore.h"
#include "app/records/StageMarks.h"
#include "app/records/StaticLevel.h"
#include "app/records/StoreReserve.h"
#include "app/records/StressTest.h"
#include "app/records/TestEndNote.h"
#include "ecgtools/util/Tolvane.h"
#include "platform/documents/DocumentsFolder.h"

#include <QDir>

namespace corvana {

TestCompletion::TestCompletion(const Parts& parts)
    : parts_(parts)
{
}

void TestCompletion::completedStressTest(StressTest* test)
{
    parts_.run.stopRecordTimer();
    parts_.run.cancelExistTimers();
    parts_.run.devices().cancelBPTimeout();
    parts_.state.releaseScreen();
    parts_.run.stopDevicesCollection(true);
    parts_.demo.ecg().stressECG_pause();

    // On record before anything moves: a stop of the program from here on leaves it a test that
    // ended and waits for its completion.
    test->setWait(TestWait::kCompletion);
    // On a disk too full for the store, the recording's folder keeps that End was pressed.
    if (!test->save() && RecordStore::shared().lastSaveFoundNoRoom())
        StageMarks::markEndFoundNoRoom(parts_.recording.reachedFolder());
    std::optional<float> savedUntil;
    QStringList notKept;
    parts_.state.saveRecording([&] {
        // On the disk before anything says it is kept; where the disk refused, only up to where it holds it.
        parts_.recording.syncRecording();
        savedUntil = parts_.recording.savingStoppedAt();
        // Kept first: a stop of the program from here on leaves the recording as an ended test's.
        notKept = parts_.recording.completedECGsWithDuration(-1.0f, NSStressTestDataManager::kRunning);
    });
    if (savedUntil) {
        TestEndNote::markSavedUntil(*test, *savedUntil);
        MainLog::shared().logWith(TestEndNote::savedUntilText(*savedUntil));
    }
    if (!notKept.isEmpty()) {
        leaveToNextStart(*test, notKept, savedUntil);
        return;
    }
    test->cauculateTopST(parts_.recording);
    CompletedTestResults::compute(*test, parts_.recording);
    noteNoRoom(parts_.recording.reachedFolder());
    StoreReserve::drop(parts_.recording.reachedFolder());
    qCInfo(lcControl) << "This Test completed.";
    open(test);
}

// Results worked out from files that are not where they belong would be saved as the test's
// and never be worked out again: its stages stay open, so that a start that can move the files
// completes it from its recording.
void TestCompletion::leaveToNextStart(StressTest& test, const QStringList& notKept, std::optional<float> savedUntil)
{
    const QString folder = parts_.recording.reachedFolder();
    StoreReserve::drop(folder);
    // Nothing holds the folder: the disk under it may be taken away and repaired.
    parts_.recording.setCurrentStressTest(nullptr);
    test.setWait(TestWait::kFolder);
    test.save();
    noteNoRoom(folder);
    // Each step that met a folder which cannot be searched says so alike.
    QStringList why = notKept;
    why.removeDuplicates();
    const QString text = kNotCompletedText.arg(whose(test), QDir::toNativeSeparators(documentsPath(test.folder())),
                                               why.join(u'\n'), keptText(why, savedUntil));
    qCWarning(lcControl).noquote() << text;
    parts_.panels.alert(text);
    parts_.state.systemInitOrHomeState();
}

// A completion the store could not save for a full disk is told as such by the start that
// completes it: the store itself cannot say so, the recording's folder can.
void TestCompletion::noteNoRoom(const QString& folder)
{
    if (RecordStore::shared().lastSaveFoundNoRoom())
        StageMarks::markCompletionFoundNoRoom(folder);
}

QString TestCompletion::whose(const StressTest& test)
{
    const Patient* patient = test.patient();
    return QStringLiteral("%1, %2").arg(patient ? patient->name() : QString(), test.dateString());
}

// Nothing is lost only where every sync held: the last one of the recording, and those of the
// completion.
QString TestCompletion::keptText(const QStringList& notKept, std::optional<float> savedUntil)
{
    if (savedUntil)
        return kLostAfterText.arg(TestEndNote::clockText(*savedUntil));
    const bool syncRefused = !notKept.filter(NSStressTestDataManager::kMayBeLostText).isEmpty();
    return syncRefused ? kSyncRefusedText : kNothingLostText;
}

bool TestCompletion::showExistStressTest(StressTest* test)
{
    if (!test || parts_.state.testRunning())
        return false;
    open(test);
    tellWhereRecordingEnds(*test);
    return true;
}

StressTest* TestCompletion::openStressTestWithURI(const QString& uri)
{
    if (parts_.state.testRunning())
        return nullptr;
    StressTest* test = Patient::stressTestFrom(uri);
    if (!test) {
        qCWarning(lcControl) << "No stored test at" << uri;
        return nullptr;
    }
    open(test);
    tellWhereRecordingEnds(*test);
    return test;
}

// The live alert told it when it happened; a later review says it again.
void TestCompletion::tellWhereRecordingEnds(const StressTest& test)
{
    if (!test.recordedUntil.isSet())
        return;
    const QString text = TestEndNote::savedUntilText(float(test.recordedUntil()));
    qCInfo(lcControl) << "Opened test" << test.folder() << ":" << text;
    Tolvane::alertWith(text);
}

void TestCompletion::completeWaiting(StressTest& test)
{
    InterruptedTestRecovery::Outcome outcome;
    InterruptedTestRecovery::recoverInto(outcome, test, parts_.recording, CompletedAt::kOpening);
    // The review reads the files where the completion put them.
    parts_.recording.setCurrentStressTest(&test);
    const QString text = outcome.refused.isEmpty() ? kCompletedOnOpenText.arg(outcome.recovered.join(u'\n'))
                                                   : kStillWaitsText.arg(outcome.refused.join(u'\n'));
    qCWarning(lcControl).noquote() << "Opened test" << test.folder() << ":" << text;
    parts_.panels.alert(text);
}

void TestCompletion::open(StressTest* test)
{
    parts_.run.setTest(test);
    if (StaticLevel* resting = test->staticECG())
        parts_.recording.setRate(resting->rate());
    parts_.recording.setCurrentStressTest(test);
    const QString notReached = parts_.recording.folderNotReached();
    // Only its recording completes a test: one left waiting for its folder is completed as a
    // start completes it, once the folder can be read; until then it stays as it is.
    if (notReached.isEmpty() && InterruptedTestRecovery::isInterrupted(*test))
        completeWaiting(*test);
    parts_.panels.showStoredTest(test, notReached);
    parts_.state.systemReviewStressState();
    if (!notReached.isEmpty()) {
        const QString text = kNotReadText.arg(notReached);
        qCWarning(lcControl).noquote() << "Opened test" << test->folder() << ":" << text;
        parts_.panels.alert(text);
    }
}

} // namespace corvana
