#pragma once

#include "ecgtools/util/EcgBatch.h"

#include <QString>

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
// the library object belong to that test then. Main thread.
class StressRetest
{
public:
    static constexpr int kChunkSamples = 80;

    StressRetest(MainScreenState& state, NSStressTestDataManager& recording, LiveSTLibrary& library,
                 std::function<void(const QString&)> alert);

    // The new test, or none when the old one has no resting ECG, a test records, or the
    // analysis failed (then with an alert; the new test and its resting level stay). The data
    // manager is bound again to the test it held before.
    StressTest* retest(StressTest* old);
    // One phase (1 warm-up, 2 deep breathing, 3 exercise) of the new test from its whole ECG.
    void reTestAddECGs(const EcgBatch& ecg, int64_t rate, int type, const QString& posture, StressTest* test);

private:
    StressTest* replayed(StressTest* old, const EcgBatch& resting);
    // The new test with its resting level analysed and its ST reference; none on a failure.
    StressTest* restingCopy(StressTest* old, const EcgBatch& resting, int rate);
    // Library answers for each sample; one heart rate and ST record a second.
    void replaySTAndHR(const EcgBatch& ecg, int64_t rate);

    MainScreenState& state_;
    NSStressTestDataManager& recording_;
    LiveSTLibrary& library_;
    std::function<void(const QString&)> alert_;
};

} // namespace corvana
