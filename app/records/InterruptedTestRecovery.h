#pragma once

#include "app/records/StageMarks.h"
#include "app/records/TestWait.h"

#include <QStringList>

namespace corvana {

class NSStressTestDataManager;
class StaticLevel;
class StressTest;

// Tests that wait for their completion (StressTest::waitsFor): their exercise began and their
// completion never ran or never finished, because the program was killed or the power went, or
// because the test's folder refused the moving of its files (read-only); or a deep-breathing or
// warm-up phase recorded and was never kept. Their recording lies whole on disk, in the working
// files or, for a kill during the completion, partly or wholly in the exercise files. At the next
// start, or when such a test is opened, each is completed from what was recorded: the files
// become its exercise files (a file the completion had already moved stays where it is), its
// stages get the recorded seconds (as the recording's stage marks have them where a full disk
// kept the store from saving stage changes), its end reason says how it ended (by what it waited
// for) and where it was completed, and its results are worked out, so that the review and the
// report show every recorded second. A test killed in its deep breathing or warm-up keeps what
// that phase recorded as the phase's own end would have kept it. A test whose folder still
// refuses the move, or cannot be reached or searched (another account's folder or link at its
// name, the folder's search right taken), waits as it is, nothing worked out, for a start or an
// opening that can make it.
// Main thread, at launch before any test runs, and as a stored test is opened.
class InterruptedTestRecovery
{
public:
    InterruptedTestRecovery() = delete;

    // What a start did: one line per test for the user, "<patient>, <date>: mm:ss recorded" for
    // each test completed, "<patient>, <date>: <why>" for each whose folder refused the moving of
    // its files, cannot be reached or searched, or is missing, and that waits for a start that can
    // complete it.
    struct Outcome
    {
        QStringList recovered;
        QStringList refused;
    };

    // Completes every such test of the store, and gives back the room any test's folder still
    // keeps for saving: no test runs. A test of an earlier version's store gets what it waits for
    // first. Leaves `files` bound to no test.
    static Outcome recoverAll(NSStressTestDataManager& files);
    // Completes the test when it waits, and adds its line to `outcome`: also the line of one that
    // still waits. Leaves `files` bound to it.
    static void recoverInto(Outcome& outcome, StressTest& test, NSStressTestDataManager& files, CompletedAt at);
    // What the test waits for: as kept with it; for a test of an earlier version's store, which
    // kept nothing of it, as that version's stages, files and lines show it.
    static TestWait waitOf(const StressTest& test);
    // The deep-breathing or warm-up level the test waits to keep; none when it waits for no such phase.
    static StaticLevel* waitedPhase(const StressTest& test);
    // Whether the test waits for anything: a pre-test phase to be kept, or its completion.
    static bool isInterrupted(const StressTest& test);
    // Whether the test began its exercise and waits for its completion from its recording.
    static bool exerciseWaits(const StressTest& test);
    // Whether it does, and nothing stands at its folder's name: it waits for the folder to be put back.
    static bool waitsForMissingFolder(const StressTest& test);
    // The seconds of exercise its recording holds so far; where its folder cannot be read, those
    // its stored stages hold, which a kill may have left short.
    struct SoFar
    {
        float seconds = 0.0f;
        bool recorded = false;
    };
    static SoFar exerciseSoFar(const StressTest& test);
    // Completes one; the seconds of exercise recorded (of the pre-test phase, for one killed
    // there). When its folder refuses the moving of its files, or cannot be reached, nothing is
    // worked out or saved, and `notKept` says which files and why.
    static float recover(StressTest& test, NSStressTestDataManager& files, QStringList& notKept, CompletedAt at);

private:
    // A deep-breathing or warm-up phase killed while it recorded: kept as its own end keeps it.
    // When its files cannot be kept, nothing changes and `notKept` says why.
    static float keepPhase(StressTest& test, NSStressTestDataManager& files, StaticLevel& level, int type,
                           QStringList& notKept, CompletedAt at);
    // The end reason by what the test waited for, and where the ECG ends when it ends before the
    // heart rates.
    static void noteHowItEnded(StressTest& test, const NSStressTestDataManager& files, float seconds, TestWait wait,
                               CompletedAt at);
    // The user's line for a completed test: its seconds, and whether its stage times are known.
    static QString recoveredLine(const StressTest& test, const QString& which, float seconds);
    // Says on the test when its recording has no stage marks and the stored stages could have
    // missed a later change, and why it has none: the stage begun last by the store gets every
    // second since it began.
    static void noteStagesNotKnown(StressTest& test, float seconds, StageMarks::Applied marks);
    // The recorded seconds as the stages split them, for the log: "60 s of exercise and 20 s of
    // recovery".
    static QString splitText(const StressTest& test, float seconds);
    // Finished stages keep their seconds, stages passed over or never begun get none and the
    // stage running at the end gets the rest of the recorded seconds.
    static void spreadRecordedSeconds(StressTest& test, float seconds);
};

} // namespace corvana
