#pragma once

#include "ecgtools/util/EcgBatch.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>

namespace corvana {

class LiveSTLibrary;
class MainScreenState;
class NSStressTestDataManager;
class StressTest;

// Analyses a stored test again from its recordings: a new test for the same patient takes the
// old resting ECG, its analysis and ST reference, and the old deep-breathing, warm-up and
// exercise ECG replayed second by second through a new ST library object into new recording
// files. The old test is not changed. Refused while a test records, since the data manager and
// the library object belong to that test then, and for a test that waits for its completion,
// whose exercise is not yet in the files it is replayed from. The new test is kept as a re-test
// being made (TestWait::kRetest, and the old test's key) before any of its files is written, and
// as a whole test once every file is kept: a start finds one that a stop of the program cut short.
// Main thread.
class StressRetest
{
public:
    static constexpr int kChunkSamples = 80;

    StressRetest(MainScreenState& state, NSStressTestDataManager& recording, LiveSTLibrary& library,
                 std::function<void(const QString&)> alert);

    // The new test, or none when the old one waits, has no resting ECG or cannot be read, a test
    // records, or the analysis or the keeping of a file failed: then with an alert, and no new
    // test stays. The data manager is bound again to the test it held before.
    StressTest* retest(StressTest* old);

    struct Made
    {
        StressTest* test = nullptr;
        // Why there is none, for the user.
        QStringList failure;
    };
    // The re-test of `old`, which waits for nothing, in the place of `replacing` (a re-test of it
    // cut short), which is gone from the store afterwards whatever comes of it.
    Made remake(StressTest& old, StressTest& replacing);

    // One phase (1 warm-up, 2 deep breathing, 3 exercise) of the new test from its whole ECG; what
    // of it could not be kept, each with why.
    QStringList reTestAddECGs(const EcgBatch& ecg, int64_t rate, int type, const QString& posture, StressTest* test);

private:
    Made made(StressTest& old, StressTest* replacing);
    Made replayed(StressTest& old, const EcgBatch& resting, StressTest* replacing);
    // The new test with its resting level analysed and its ST reference, on record as a re-test
    // being made in the place of `replacing`; none on a failure, why in `failure`.
    StressTest* restingCopy(StressTest& old, const EcgBatch& resting, int rate, StressTest* replacing,
                            QStringList& failure);
    // Library answers for each sample; one heart rate and ST record a second.
    void replaySTAndHR(const EcgBatch& ecg, int64_t rate);

    MainScreenState& state_;
    NSStressTestDataManager& recording_;
    LiveSTLibrary& library_;
    std::function<void(const QString&)> alert_;
};

} // namespace corvana
