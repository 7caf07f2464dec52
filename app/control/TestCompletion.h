#pragma once

#include <QString>

namespace corvana {

class DemoSources;
class LiveTestPanels;
class MainScreenState;
class NSStressTestDataManager;
class StressTest;
class TestRun;

// The end of a test and the opening of a finished or stored test for review. Main thread.
class TestCompletion
{
public:
    struct Parts
    {
        MainScreenState& state;
        NSStressTestDataManager& recording;
        TestRun& run;
        DemoSources& demo;
        LiveTestPanels& panels;
    };

    explicit TestCompletion(const Parts& parts);

    // Stops everything, computes the results, keeps the exercise as the test's files and opens
    // the test for review.
    void completedStressTest(StressTest* test);
    // False, and nothing changes, while a test records: opening would abandon it.
    bool showExistStressTest(StressTest* test);
    // The stored test with that key, or false when there is none or a test records.
    StressTest* openStressTestWithURI(const QString& uri);

private:
    void open(StressTest* test);
    static void tellWhereRecordingEnds(const StressTest& test);

    Parts parts_;
};

} // namespace corvana
