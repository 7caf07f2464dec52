#include "app/records/CompletedTestResults.h"

#include "app/records/MaxHREvent.h"
#include "app/records/NSStressTestDataManager.h"
#include "app/records/StressTest.h"

namespace corvana {

void CompletedTestResults::compute(StressTest& test, NSStressTestDataManager& files)
{
    // Closed stages and a test that waits no more are saved only together with the results, so a
    // test stopped on the way still waits and is completed at the next start.
    test.closeStages(files);
    test.setWait(TestWait::kNothing);
    if (!test.maxHREvent()) {
        if (const auto rates = files.existHeartRatesArrayWithType(NSStressTestDataManager::kRunning))
            test.addMaximumHREventWith(*rates);
    }
    test.cauculateST(files);
}

} // namespace corvana
