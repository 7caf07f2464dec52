#pragma once

#include "app/records/StageMarks.h"

#include <QStringList>

namespace corvana {

class NSStressTestDataManager;
class StaticLevel;
class StressTest;

// Tests whose exercise began but whose completion never ran or never finished, because the
// program was killed or the power went, or because the test's folder refused the moving of its
// files (read-only): their recording lies whole on disk, in the working files
// or, for a kill during the completion, partly or wholly in the exercise files. At the next start
// each is completed from what was recorded: the files become its exercise files (a file the
// completion had already moved stays where it is), its stages get the recorded seconds (as the
// recording's stage marks have them where a full disk kept the store from saving stage changes),
// its end reason says what the files show (interrupted; or ended, its completion cut short by
// the stop or refused by the disk; and where the ECG ends), and its results are worked out, so
// that the review and the report show every recorded second. A test killed in its deep
// breathing or warm-up keeps what that phase recorded as the phase's own end would have kept it.
// A test whose folder still refuses the move, or cannot be reached or searched (another account's
// folder or link at its name, the folder's search right taken), waits as it is, nothing worked
// out, for a start that can make it; so does one whose folder cannot show whether it holds a
// recording.
// Main thread, at launch, before any test runs.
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
    // keeps for saving: no test runs. Leaves `files` bound to no test.
    static Outcome recoverAll(NSStressTestDataManager& files);
    // Completes the test when it is such a test, and adds its line to `outcome`: also the line of
    // one that waits for its folder to be put back. Leaves `files` bound to it.
    static void recoverInto(Outcome& outcome, StressTest& test, NSStressTestDataManager& files);
    // Whether a stored test began its exercise and was never completed, and nothing stands at its
    // folder's name: it waits for the folder to be put back.
    static bool waitsForMissingFolder(const StressTest& test);
    // Whether a stored test began its exercise, was never completed, and waits for a start or an
    // opening that completes it from its recording.
    static bool exerciseWaits(const StressTest& test);
    // The seconds of exercise its recording holds so far; where its folder cannot be read, those
    // its stored stages hold, which a kill may have left short.
    struct SoFar
    {
        float seconds = 0.0f;
        bool recorded = false;
    };
    static SoFar exerciseSoFar(const StressTest& test);
    // Whether a stored test began its exercise, never had its stages closed and has a recording,
    // or left a deep-breathing or warm-up recording in its working files.
    static bool isInterrupted(const StressTest& test);
    // Completes one; the seconds of exercise recorded (of the pre-test phase, for one killed
    // there). When its folder refuses the moving of its files, nothing is worked out or saved but
    // the line the test ended with, and `notKept` says which files and why; when the folder cannot
    // be reached, nothing at all, and `notKept` says why.
    static float recover(StressTest& test, NSStressTestDataManager& files, QStringList& notKept);

private:
    // A deep-breathing or warm-up phase killed while it recorded: kept as its own end keeps it.
    static float keepPhase(StressTest& test, NSStressTestDataManager& files, StaticLevel& level, int type);
    // The end reason the files show, and where the ECG ends when it ends before the heart rates.
    static void noteHowItEnded(StressTest& test, const NSStressTestDataManager& files, float seconds, bool ended);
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
