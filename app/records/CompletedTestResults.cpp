#include "app/records/CompletedTestResults.h"

#include "app/records/MaxHREvent.h"
#include "app/records/NSStressTestDataManager.h"
#include "app/records/StressTest.h"

namespace corvana {

void CompletedTestResults::compute(StressTest& test, NSStressTestDataManager& files)
{
    test.recordCompleted(files);
    test.cauculateST(files);
    if (!test.maxHREvent()) {
        if (const auto rates = files.existHeartRatesArrayWithType(NSStressTestDataManager::kRunning))
            test.addMaximumHREventWith(*rates);
        test.save();
    }
}

} // namespace corvana
