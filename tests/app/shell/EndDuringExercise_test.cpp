// The program as launched, on the demo ECG: End pressed during the first of the short protocol's
// two stages. The stages after it never began; the summary's stress time is still every second
// the exercise recorded, as the stage's own duration and the report's pages give it.
#include "app/monitor/UILeftView.h"
#include "app/monitor/UIMainProgressView.h"
#include "app/records/StressTest.h"
#include "app/records/StressTestLevel.h"
#include "app/report/UIReportBriefPage.h"
#include "app/report/UIReportBriefView.h"
#include "app/report/UIReportViewController.h"
#include "app/shell/LiveScreen.h"
#include "ecgtools/controls/UIStandardNameValueLabel.h"
#include "tests/app/shell/DemoTestRunFixture.h"
#include "tests/support/UserInput.h"

#include <gtest/gtest.h>

namespace corvana::test {

TEST_F(DemoTestRun, EndDuringTheExerciseLeavesTheRecordedSecondsAsStressTime)
{
    ASSERT_NO_FATAL_FAILURE(readyToRun());
    // End, not the stage clock, ends the first stage, however late the check below comes.
    main->currentTest()->myLevels().first()->duration = float(kOpenStageSeconds);
    ASSERT_TRUE(driver->startExercise());
    ASSERT_TRUE(waitUntil([&] { return recordedSeconds() >= 3; }, kWaitMs)) << "the exercise records";
    StressTest* test = main->currentTest();
    ASSERT_NE(test, nullptr);
    ASSERT_EQ(currentStage(), test->myLevels().first()) << "End is pressed in the first stage";
    ASSERT_TRUE(driver->endTest(kWaitMs));

    const std::vector<int16_t>& rates = main->live().bar().existHeartRatesArray();
    const QList<StressTestLevel*> stages = test->myLevels();
    ASSERT_EQ(stages.size(), 3);
    EXPECT_EQ(stages[0]->duration_real(), float(rates.size())) << "the stage holds every recorded second";
    const int seconds = int(rates.size());
    const QString expected = QString::asprintf("%02d:%02d", seconds / 60, seconds % 60);

    UIReportViewController* report = openReport();
    ASSERT_NE(report, nullptr) << "the report window";
    EXPECT_EQ(UIReportBriefPage::exerciseTime(*test).toStdString(), expected.toStdString());
    EXPECT_EQ(report->briefView()->durationLabel()->string().toStdString(), expected.toStdString());
    report->cancelButtonAction();
}

} // namespace corvana::test
