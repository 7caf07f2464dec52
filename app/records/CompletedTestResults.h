#pragma once

namespace corvana {

class NSStressTestDataManager;
class StressTest;

// What a test works out from its kept exercise recording once it has ended, by its protocol,
// the clinician or an interruption: closed stages and print lead, the extreme ST results and the
// maximum heart rate. Saves. Main thread.
class CompletedTestResults
{
public:
    CompletedTestResults() = delete;

    static void compute(StressTest& test, NSStressTestDataManager& files);
};

} // namespace corvana
