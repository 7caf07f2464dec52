#pragma once

#include "app/control/LiveTestPanels.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace corvana {

class DemoSources;
class MainScreenState;
class NSStressTestDataManager;
class StressTest;
class TestRun;

// The end of a test and the opening of a finished or stored test for review. Main thread.
class TestCompletion
{
public:
    static inline const QString kNotCompletedText = QStringLiteral(
        "The test of %1, could not be completed: its recording could not be kept in its folder %2.\n%3\n"
        "%4, and no results were saved. Once the folder is this user's own and can be searched and written "
        "again, start the program again: it completes the test from its recording.");
    static inline const QString kNothingLostText = QStringLiteral("Nothing recorded is lost");
    static inline const QString kLostAfterText =
        QStringLiteral("The disk holds the recording up to %1 only: what was recorded after it may be lost");
    static inline const QString kSyncRefusedText =
        QStringLiteral("What the disk refused to keep may be lost");

    static inline const QString kNotReadText = LiveTestPanels::notShownText(QStringLiteral("%1")) + QStringLiteral(
        "\nNothing is worked out from it, and nothing of it is "
        "changed. Once the folder is this user's own again, open the test again; a test not yet completed is "
        "completed from its recording at the next start.");

    static inline const QString kCompletedOnOpenText = QStringLiteral(
        "This test was left uncompleted and has been completed from its recording now that its folder can be "
        "read; its reasons for termination say why it was left:\n%1");
    static inline const QString kStillWaitsText = QStringLiteral(
        "This test was left uncompleted and cannot be completed yet; it is shown as it was, and nothing of it is "
        "changed:\n%1\nOnce its folder can be written again, open the test again or start the program again: "
        "it is completed from its recording.");

    struct Parts
    {
        MainScreenState& state;
        NSStressTestDataManager& recording;
        TestRun& run;
        DemoSources& demo;
        LiveTestPanels& panels;
    };

    explicit TestCompletion(const Parts& parts);

    // Stops everything, keeps the exercise as the test's files, computes the results and opens
    // the test for review. When the files cannot be kept, nothing is worked out: the user is told
    // why, and the next start completes the test. The files are kept off the main thread, the
    // screen answering meanwhile; the results follow once they are.
    void completedStressTest(StressTest* test);
    // False, and nothing changes, while a test records: opening would abandon it. A test whose
    // folder cannot be reached opens as it is, and the user is told why its recording is not shown.
    bool showExistStressTest(StressTest* test);
    // The stored test with that key, or false when there is none or a test records.
    StressTest* openStressTestWithURI(const QString& uri);

private:
    void leaveToNextStart(StressTest& test, const QStringList& notKept, std::optional<float> savedUntil);
    void open(StressTest* test);
    // A test left waiting for its folder, opened once the folder can be read: completed as a
    // start completes it, or told why it still waits.
    void completeWaiting(StressTest& test);
    static void noteNoRoom(const QString& folder);
    static void tellWhereRecordingEnds(const StressTest& test);
    // The test as the user knows it: its patient and date.
    static QString whose(const StressTest& test);
    // What the disk keeps of a recording its completion could not keep.
    static QString keptText(const QStringList& notKept, std::optional<float> savedUntil);

    Parts parts_;
};

} // namespace corvana
