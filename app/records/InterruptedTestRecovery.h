#pragma once

#include <QStringList>

namespace corvana {

class NSStressTestDataManager;
class StressTest;

// Tests whose exercise began but whose completion never ran or never finished, because the
// program was killed or the power went: their recording lies whole on disk, in the working files
// or, for a kill during the completion, partly or wholly in the exercise files. At the next start
// each is completed from what was recorded: the files become its exercise files (a file the
// completion had already moved stays where it is), its stages get the recorded seconds,
// its end reason says what the files show (interrupted, or ended with its recording and its
// completion refused by the disk, and where the ECG ends), and its results are worked out, so
// that the review and the report show every recorded second. Main thread, at launch, before
// any test runs.
class InterruptedTestRecovery
{
public:
    InterruptedTestRecovery() = delete;

    // Completes every such test of the store; one line per test for the user ("<patient>,
    // <date>: mm:ss recorded"). Leaves `files` bound to no test.
    static QStringList recoverAll(NSStressTestDataManager& files);
    // Whether a stored test began its exercise, never had its stages closed and has a recording.
    static bool isInterrupted(const StressTest& test);
    // Completes one; the seconds of exercise recorded.
    static float recover(StressTest& test, NSStressTestDataManager& files);

private:
    // The end reason the files show, and where the ECG ends when it ends before the heart rates.
    static void noteHowItEnded(StressTest& test, const NSStressTestDataManager& files, float seconds, bool ended);
    // Finished stages keep their seconds, stages passed over or never begun get none and the
    // stage running at the end gets the rest of the recorded seconds.
    static void spreadRecordedSeconds(StressTest& test, float seconds);
};

} // namespace corvana
