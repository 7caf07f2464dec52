#include "app/records/NSStressTestDataManager.h"
#include "app/records/StaticLevel.h"
#include "app/records/StressTest.h"
#include "app/records/StressTestLevel.h"
#include "app/report/UIReportPanoContentView.h"
#include "app/report/UIReportTrendsView.h"
#include "app/report/UIReportViewController.h"
#include "tests/app/report/RecordedReportTest.h"
#include "tests/app/report/ReportWindowRecords.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <memory>

namespace corvana {
namespace {

constexpr int kRecordedSeconds = 90;
// A report reads a few minutes past the recording at most, never the stated seconds.
constexpr qsizetype kMostSecondsRead = 4 * kRecordedSeconds;

// A stored test of 90 recorded seconds of exercise and 20 of deep breathing whose stored
// durations are then made to say far more, as a damaged store or an old import may hold.
class StatedBeyondRecorded : public test::ReportWindowRecords, public ::testing::WithParamInterface<float>
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(ReportWindowRecords::SetUp());
        test::RecordedShape shape;
        shape.deepSeconds = 20;
        shape.stageSeconds = {60, kRecordedSeconds - 60};
        stress = test::RecordedTestMaker::make(test::RecordedTestMaker::patient(), files, shape);
        ASSERT_NE(stress, nullptr);
        include({"Print_SummaryReport", "Print_TabularsReport", "Print_TrendReport", "Print_CyclesReport",
                 "Print_PreTest", "Print_Stress", "Print_Recovery", "Print_Mark", "Print_PanoReport"});
        ASSERT_TRUE(stress->save());
    }
    qsizetype reportPages()
    {
        window = std::make_unique<UIReportViewController>(&files, kScale);
        window->setTest(stress);
        const qsizetype pages = window->buildFullReport().size();
        window.reset();
        return pages;
    }
    void stateSeconds(float seconds)
    {
        stress->myLevels().first()->duration_real = seconds;
        stress->deepbreathing()->duration = seconds;
        ASSERT_TRUE(stress->save());
    }
};

TEST_P(StatedBeyondRecorded, TheReportReadsOnlyTheRecordedSeconds)
{
    const qsizetype pagesAsRecorded = reportPages();
    ASSERT_GT(pagesAsRecorded, 0);
    stateSeconds(GetParam());

    UIReportTrendsView trends;
    trends.setTest(stress, &files);
    for (const UIReportLeadTrendsView& lead : trends.leadTrendsArray()) {
        EXPECT_LE(lead.lvl.size(), kMostSecondsRead);
        EXPECT_LE(lead.pretestLvl.size(), kMostSecondsRead);
    }
    UIReportPanoContentView disclosure(QSizeF(3000, 2000));
    disclosure.setTest(stress, &files);
    // Deep breathing and exercise, a line per few seconds.
    EXPECT_LE(disclosure.lines().size(), 2 * kMostSecondsRead / UIReportPanoContentView::kECGDurationPerLine);

    // The stages and events make the pages, not the seconds a stage claims.
    EXPECT_EQ(reportPages(), pagesAsRecorded);
}

INSTANTIATE_TEST_SUITE_P(Seconds, StatedBeyondRecorded, ::testing::Values(1e6f, 1e9f, 3e38f),
                         [](const ::testing::TestParamInfo<float>& info) {
                             return QStringLiteral("%1").arg(double(info.param)).replace(u'+', u'_').toStdString();
                         });

} // namespace
} // namespace corvana
