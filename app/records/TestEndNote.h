#pragma once

#include "app/records/TestWait.h"

#include <QString>

namespace corvana {

class StressTest;

// Lines the program adds to a test's reasons for termination, which the report prints: a test
// that ended other than by its protocol or the clinician, or whose recording ends early.
// Main thread.
class TestEndNote
{
public:
    // How a test that waited had ended, as its completion from the recording says it; the line
    // goes on with where it was completed (completedLine). Each names the cause that was seen.
    // A record that ends with no end on it: the program stopped, or the disk under the store and
    // the recording failed and kept nothing after, which cannot be told apart.
    static inline const QString kInterrupted =
        QStringLiteral("Interrupted: the program stopped, or its disk failed, during the test");
    static inline const QString kEndNotSaved = QStringLiteral("Ended, but the disk refused to save its end");
    static inline const QString kEndNotKept = QStringLiteral("Ended, but its folder refused the completion");
    static inline const QString kEndNotSavedFull =
        QStringLiteral("Ended, but the disk was full, which kept its completion from being saved");
    // Nothing is kept of a completion cut short: a stop of the program and a disk that failed
    // under it leave the same.
    static inline const QString kEndNotCompleted =
        QStringLiteral("Ended, but the program stopped, or its disk failed, while completing it");
    // How this version worded that at first, as completed tests may still carry it.
    static inline const QString kEndNotCompletedFirst =
        QStringLiteral("Ended, but the program stopped while completing it");

    // The lines earlier versions wrote while a test waited, or as they completed it, which a store
    // may still hold: how such a test waits is read from them once, and its completion puts its
    // own line in their place.
    static inline const QString kEarlierInterrupted =
        QStringLiteral("Interrupted: the program stopped, or its disk failed, during the test; recovered from its "
                       "recording at the next start.");
    static inline const QString kEarlierInterruptedFirst = QStringLiteral(
        "Interrupted: the program stopped during the test; recovered from its recording at the next start.");
    static inline const QString kEarlierEndNotSaved =
        QStringLiteral("Ended, but the disk refused to save its end; completed from its recording at the next start.");
    static inline const QString kEarlierEndNotKept =
        QStringLiteral("Ended, but its folder refused the completion; completed from its recording at a later start.");
    static inline const QString kEarlierEndNotCompleted =
        QStringLiteral("Ended, but the program stopped while completing it; completed from its recording at the next start.");

    // The pre-test phases, as the lines name them.
    static inline const QString kDeepBreathing = QStringLiteral("Deep breathing");
    static inline const QString kWarmUp = QStringLiteral("Warm-up");

    TestEndNote() = delete;

    // Adds the line to the test's stop reason unless it is there already. Unsaved.
    static void add(StressTest& test, const QString& line);
    // The line a completion from the recording adds: how the test ended (one of the five above)
    // and where it was completed.
    static QString completedLine(const QString& how, CompletedAt at);
    // Puts that line in place of any other such line, and of the earlier versions' lines: a
    // completion cut short after it saved its line, and done again later, leaves only the later
    // one. Unsaved.
    static void putCompletedLine(StressTest& test, const QString& how, CompletedAt at);
    // Which earlier version's line of the test's stop reason says how it waited; empty for none.
    static QString earlierLineIn(const StressTest& test);
    // Marks a test whose recording stopped being saved `seconds` into the exercise. Unsaved.
    static void markSavedUntil(StressTest& test, float seconds);
    // What the user and the report are told of such a recording.
    static QString savedUntilText(float seconds);
    // The same of a pre-test phase, whose saved seconds its level keeps as its duration.
    static QString phaseSavedUntilText(const QString& phase, float seconds);
    // Why a recording has no stage marks.
    static inline const QString kMarksRefused = QStringLiteral("the disk kept no record of later stage changes");
    static inline const QString kMarksNeverMade =
        QStringLiteral("the test was recorded by an older version of the program, which kept no record of stage "
                       "changes beside the recording");
    // Marks a test whose stage changes after `since` seconds of exercise may have been lost, the
    // recording having no stage marks for `why` (one of the two above). Unsaved.
    static void markStagesNotKnownAfter(StressTest& test, float since, const QString& why);
    // That line of the test's stop reason; empty when it has none.
    static QString stagesNotKnownIn(const StressTest& test);
    // Whole seconds as "mm:ss".
    static QString clockText(float seconds);
    // The most characters the lines above add to a stop reason together, each on a line of its
    // own, for recordings of at most `longestSeconds`.
    static qsizetype longestAdded(float longestSeconds);

private:
    // Takes the earlier versions' lines out of the test's stop reason. Unsaved.
    static void removeEarlierLines(StressTest& test);
    static QString savedUntilText(const QString& what, float seconds);
    static QString stagesNotKnownText(float since, const QString& why);
};

} // namespace corvana
