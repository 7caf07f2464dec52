/*
 * Checks the charts of the trends page: their sizes on paper, value and time scales, labels, data
 * series and event markers. Some tests ask a chart for its geometry directly, some bind it to a
 * stress test made only of stages, and two use a recorded test with a data manager so that the ST
 * series are filled. Charts that need a time scale get it through setTest, so a test builds its
 * stages first, binds the chart and then reads ticks, series or events. Expected numbers are
 * written out rather than computed from the charts' own constants, apart from the left margins in
 * one test.
 */
#include "app/records/BPResult.h"
#include "app/records/ManualEvent.h"
#include "app/report/UIReportBPResultView.h"
#include "app/report/UIReportEventView.h"
#include "app/report/UIReportLeadTrendsView.h"
#include "app/report/UIReportMaxHRView.h"
#include "app/report/UIReportRealMaximumHRView.h"
#include "app/report/UIReportTotalTrendsView.h"
#include "app/report/UIReportTrendsView.h"
#include "tests/app/records/RecordsTestSupport.h"
#include "tests/app/report/PageImages.h"
#include "tests/app/report/RecordedReportTest.h"

#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>

namespace corvana {
namespace {

class TrendsCharts : public test::Records
{
protected:
    // A test of stages only, without recording: enough for the time scales.
    StressTest* plannedTest(float restingSeconds, QList<float> stages)
    {
        StressTest* made = Patient::createStressTest();
        made->predMaxHR = 180;
        // Zero leaves the test without a static level at all, rather than with one of no length.
        if (restingSeconds > 0) {
            StaticLevel* resting = Patient::createStaticLevel();
            resting->posture = QStringLiteral("Supine");
            resting->duration = restingSeconds;
            resting->test = made;
            // The resting level and the test refer to each other, and both directions are set here
            // by hand.
            made->staticECG = resting;
        }
        for (qsizetype i = 0; i < stages.size(); ++i) {
            StressTestLevel* level = stage(made, float(i + 1), QStringLiteral("Stage %1").arg(i + 1), stages[i]);
            // The charts go by this field: the recorded test below raises it to 90 for a stage
            // with 60 s of ST data and gets series of 90 values.
            level->duration_real = stages[i];
            level->setState(3);
        }
        return made;
    }
};

// The canvas is the paper at 300 dpi less a vertical allowance of 350 px in landscape and 490 px
// in portrait: 289.01025 mm / 25.4 * 300 gives 3413.5 px, and 191.97357 mm gives 2267.4 - 350 =
// 1917.4 px.
TEST_F(TrendsCharts, CanvasAndChartSizesFollowThePaper)
{
    struct Case
    {
        QSizeF mm;
        QSizeF canvas;
        QSizeF leadChart;
    };
    // A lead chart is a quarter of the height left under the total chart, (1917.4 - 614) / 4 =
    // 325.85. Three of them span 26 px more than the canvas, (3413.5 + 26) / 3 = 1146.5, so they
    // reach past its sides.
    const Case cases[] = {
        {{289.01025, 191.97357}, {3413.5, 1917.4}, {1146.5, 325.85}},
        {{191.97357, 289.01025}, {2267.4, 2923.5}, {764.47, 577.38}},
    };
    for (const Case& c : cases) {
        const UIReportTrendsView view(test::paperSettings(c.mm));
        EXPECT_NEAR(view.paperSize().width(), c.canvas.width(), 0.5);
        EXPECT_NEAR(view.paperSize().height(), c.canvas.height(), 0.5);
        for (int lead : {0, 11}) {
            EXPECT_NEAR(view.leadChartFrame(lead).width(), c.leadChart.width(), 0.05);
            EXPECT_NEAR(view.leadChartFrame(lead).height(), c.leadChart.height(), 0.05);
        }
        // Rows I II III, aVR aVL aVF, V1 V2 V3, V4 V5 V6 below the 614 px total chart.
        EXPECT_DOUBLE_EQ(view.leadChartFrame(0).y(), 614);
        // Leads are numbered row by row in three columns, so 4 (aVL) stands directly under 1 (II).
        EXPECT_DOUBLE_EQ(view.leadChartFrame(4).x(), view.leadChartFrame(1).x());
        EXPECT_NEAR(view.leadChartFrame(11).bottom(), c.canvas.height(), 0.5);
    }
}

// The three value scales share one 500 px plot height above the baseline: 240 bpm * 2.0833, 60 % *
// 8.3333 and 24 METs * 20.8333 each give 500.
TEST_F(TrendsCharts, TotalChartScalesAndLabels)
{
    const UIReportTotalTrendsView chart(QSizeF(2000, 614));
    EXPECT_NEAR(chart.pixPerHR(), 2.0833, 1e-4);
    EXPECT_NEAR(chart.pixPerSpO2(), 8.3333, 1e-4);
    EXPECT_NEAR(chart.pixPerMET(), 20.8333, 1e-4);
    EXPECT_FLOAT_EQ(chart.baseY(), 545);
    struct Row
    {
        int v;
        const char* left;
        const char* spo2;
        const char* mets;
    };
    // One grid value v labels all three axes: SpO2 is 50 + v / 4, METs are v / 10, so v = 20 reads
    // 20, 55 % and 2. At 220 the SpO2 label is empty because the formula would give 105 %, and the
    // top value 240 carries the units instead of numbers.
    const Row rows[] = {{0, "0", "50", "0"},     {20, "20", "55", "2"},       {200, "200", "100", "20"},
                        {220, "220", "", "22"}, {240, "mmHg\nbpm", "%", "METs"}};
    for (const Row& row : rows) {
        EXPECT_EQ(UIReportTotalTrendsView::leftLabel(row.v), QString::fromUtf8(row.left)) << row.v;
        EXPECT_EQ(UIReportTotalTrendsView::spo2Label(row.v), QString::fromUtf8(row.spo2)) << row.v;
        EXPECT_EQ(UIReportTotalTrendsView::metLabel(row.v), QString::fromUtf8(row.mets)) << row.v;
    }
}

// Ticks count from the start of exercise, one per full minute: 590 s ends within the tenth minute,
// so the last tick is 9 * 60 = 540. The pretest label needs more than 60 s of rest, hence the pair
// 60 and 61.
TEST_F(TrendsCharts, TimeAxisPretestLabelAndLastMinute)
{
    struct Case
    {
        float resting;
        float exercise;
        const char* pretest;
        int lastTick;
    };
    const Case cases[] = {
        {60, 590, "", 540},
        {61, 590, "Pretest", 540},
        {0, 6000, "", 4980}, // nothing after minute 83
    };
    for (const Case& c : cases) {
        UIReportTotalTrendsView chart(QSizeF(3440, 614));
        // The data manager may be null here, as the ticks and the label come from the stage
        // lengths and not from recorded files.
        chart.setTest(plannedTest(c.resting, {c.exercise}), nullptr);
        EXPECT_EQ(chart.pretestLabel(), QString::fromUtf8(c.pretest)) << c.resting;
        ASSERT_FALSE(chart.tickSeconds().isEmpty());
        EXPECT_EQ(chart.tickSeconds().first(), 0);
        EXPECT_EQ(chart.tickSeconds().last(), c.lastTick) << c.exercise;
    }
}

// The chart's height less 170 px makes one millivolt: 325.85 - 170 = 155.85. Levels are in
// microvolts, so -100 lies 0.1 mV, or 15.585 px, below the middle; a slope of -1 lands on the same
// line, which lets both curves share one grid.
TEST_F(TrendsCharts, LeadChartAxisAndUnits)
{
    const UIReportLeadTrendsView chart(QSizeF(1146.5, 325.85));
    EXPECT_NEAR(chart.pixPermV(), 155.85, 1e-3);
    EXPECT_NEAR(chart.middle(), 202.925, 1e-3);
    EXPECT_NEAR(chart.levelY(-100), chart.middle() + chart.pixPermV() / 10, 1e-3);
    EXPECT_NEAR(chart.slopeY(-1), chart.middle() + chart.pixPermV() / 10, 1e-3);
    struct Case
    {
        uint32_t unit;
        int k;
        const char* level;
        const char* slope;
    };
    // Grid line k stands for k tenths of a millivolt. Unit 2 prints the level as k and the slope
    // as 10 * k, unit 3 prints k / 10 and k; unit 0 is labelled like unit 3.
    const Case cases[] = {{2, 4, "4", "40"},   {2, -4, "-4", "-40"}, {2, 0, "0", "0"},
                          {3, 4, "0.4", "4"}, {3, -4, "-0.4", "-4"}, {0, 2, "0.2", "2"}};
    for (const Case& c : cases) {
        EXPECT_EQ(UIReportLeadTrendsView::levelLabel(c.k, c.unit), QString::fromUtf8(c.level));
        EXPECT_EQ(UIReportLeadTrendsView::slopeLabel(c.k, c.unit), QString::fromUtf8(c.slope));
    }
}

// A test of no length has no time scale: the charts draw empty instead of dividing by zero.
TEST_F(TrendsCharts, TestWithoutDurationDrawsEmptyCharts)
{
    StressTest* empty = plannedTest(0, {});
    UIReportTotalTrendsView total(QSizeF(2000, 614));
    total.setTest(empty, nullptr);
    EXPECT_EQ(total.pixPerSecond(), 0.0f);
    EXPECT_TRUE(total.tickSeconds().isEmpty());
    UIReportLeadTrendsView lead(QSizeF(764, 577));
    lead.setTest(empty);
    // Gives the lead chart values to draw, so that painting meets data together with a time scale
    // of zero.
    lead.lvl = {10, 20};
    EXPECT_EQ(lead.pixPerS(), 0.0f);
    EXPECT_TRUE(lead.tickSeconds().isEmpty());
    QImage canvas(2000, 614, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::white);
    QPainter painter(&canvas);
    total.paint(painter);
    lead.paint(painter);
    painter.end();
    // Looks for one colour only, so axes and labels drawn in other colours do not fail the check.
    EXPECT_EQ(test::countColor(canvas, canvas.rect(), 0x178082, 4), 0);
}

// The pretest series joins the two phases end to end, 30 + 60 = 90 values, with one value per
// second. Index 30 is therefore second 0 of the warm-up, not second 30 of a common clock.
TEST_F(TrendsCharts, PretestSeriesComeBeforeTheExerciseAndMissingSecondsAreGaps)
{
    NSStressTestDataManager files;
    test::RecordedShape shape;
    shape.deepSeconds = 30;
    shape.warmSeconds = 60;
    shape.stageSeconds = {60};
    shape.recovery = false;
    StressTest* stress = test::RecordedTestMaker::make(test::RecordedTestMaker::patient(), files, shape);
    // The stage ran longer than its ST file holds.
    stress->myLevels().first()->duration_real = 90;
    UIReportTrendsView view(test::paperSettings({289.01025, 191.97357}));
    view.setTest(stress, &files);
    // Index 10 is V5 in the order I, II, III, aVR, aVL, aVF, V1 to V6.
    const UIReportLeadTrendsView& v5 = view.leadTrendsArray()[10];
    ASSERT_EQ(v5.pretestLvl.size(), 90);
    EXPECT_EQ(v5.pretestLvl[29], test::RecordedTestMaker::stAt(29, 10)); // deep breathing
    EXPECT_EQ(v5.pretestLvl[30], test::RecordedTestMaker::stAt(0, 10));  // warm-up
    ASSERT_EQ(v5.lvl.size(), 90);
    EXPECT_EQ(v5.lvl[59], test::RecordedTestMaker::stAt(59, 10));
    // The series is as long as the stage ran, and seconds 60 to 89, which the file lacks, are NaN.
    // A zero there would read as a real ST level, and a shorter series would move the values of
    // any later stage forward in time.
    EXPECT_TRUE(std::isnan(v5.lvl[60]));
    EXPECT_TRUE(std::isnan(v5.slp[89]));
}

TEST_F(TrendsCharts, WithoutPretestPhasesTheCurvesStartAtExercise)
{
    NSStressTestDataManager files;
    test::RecordedShape shape;
    shape.restingSeconds = 0;
    shape.stageSeconds = {30};
    StressTest* stress = test::RecordedTestMaker::make(test::RecordedTestMaker::patient(), files, shape);
    UIReportTrendsView view(test::paperSettings({289.01025, 191.97357}));
    view.setTest(stress, &files);
    EXPECT_TRUE(view.leadTrendsArray()[0].pretestLvl.isEmpty());
    EXPECT_EQ(view.leadTrendsArray()[0].lvl.size(), 30);
    // With no pretest part to make room for, second 0 of the exercise lies right at the plot's
    // left edge, after the two margins.
    EXPECT_FLOAT_EQ(view.leadTrendsArray()[0].exerciseZeroX(),
                    UIReportLeadTrendsView::kSpace + UIReportLeadTrendsView::kLeftSpace);
}

// The share is a whole percentage: 171 / 180 is 95 %, 170 / 180 is 94.4 and shows as 94 %. A
// predicted maximum of 0 gives a dash, since there is nothing to divide by.
TEST_F(TrendsCharts, ReachedMaximumShowsItsShareOfThePredicted)
{
    struct Case
    {
        uint16_t reached;
        float predicted;
        const char* text;
    };
    const Case cases[] = {{171, 180, "Max HR 171 bpm (95%)"},
                          {170, 180, "Max HR 170 bpm (94%)"},
                          {171, 0, "Max HR 171 bpm (-%)"}};
    for (const Case& c : cases)
        EXPECT_EQ(UIReportRealMaximumHRView::textFor(c.reached, c.predicted), QString::fromUtf8(c.text));
    EXPECT_EQ(UIReportMaxHRView::textFor(180), QStringLiteral("Max.Pred 180 bpm"));
}

TEST_F(TrendsCharts, EventIconStandsOnTheBaselineAtItsSecond)
{
    StressTest* stress = plannedTest(0, {300});
    ManualEvent* mark = Patient::createManualEvent();
    mark->second = 125;
    mark->test = stress;
    UIReportEventView icon;
    icon.setPixPerSecond(2);
    icon.setZeroX(400);
    icon.setBaseY(545);
    icon.setItem(mark);
    EXPECT_TRUE(icon.isShown());
    EXPECT_EQ(icon.imageName(), QStringLiteral("manualEvent"));
    // The left edge, not the middle, marks the second: 400 + 125 * 2 = 650.
    EXPECT_DOUBLE_EQ(icon.frame().left(), 650);
    EXPECT_DOUBLE_EQ(icon.frame().bottom(), 545);

    // Negative seconds and records of other kinds show nothing.
    ManualEvent* early = Patient::createManualEvent();
    early->second = -1;
    UIReportEventView none;
    none.setItem(early);
    none.setItem(Patient::createBPResult());
    EXPECT_FALSE(none.isShown());
    // Icons are looked up by name, so a renamed or missing image shows up here instead of as an
    // empty place on the chart.
    for (const char* name : {"stEvent", "bpEvent", "manualEvent", "spO2Event", "stTopEvent", "hrEvent"})
        EXPECT_FALSE(UIReportEventView::icon(QString::fromLatin1(name)).isNull()) << name;
}

// Both bars take the full width and 2 px of height inside the frame; the 2 px stem is centred
// between them, at 100 + (6 - 2) / 2 = 102.
TEST_F(TrendsCharts, BloodPressureMarkerIsAnI)
{
    const UIReportBPResultView marker(QRectF(100, 200, 6, 10));
    EXPECT_EQ(marker.topView(), QRectF(100, 200, 6, 2));
    EXPECT_EQ(marker.centerView(), QRectF(102, 200, 2, 10));
    EXPECT_EQ(marker.bottomView(), QRectF(100, 208, 6, 2));
}

// Events removed after the chart was bound are no longer drawn.
TEST_F(TrendsCharts, TotalChartShowsTheEventsTheTestHasNow)
{
    StressTest* stress = plannedTest(0, {300});
    ManualEvent* first = Patient::createManualEvent();
    first->second = 20;
    // Setting the test is what puts the mark among the test's events; nothing else here adds it,
    // yet the chart below finds both.
    first->test = stress;
    ManualEvent* second = Patient::createManualEvent();
    second->second = 40;
    second->test = stress;
    UIReportTotalTrendsView chart;
    chart.setTest(stress, nullptr);
    ASSERT_EQ(chart.eventsArray().size(), 2);
    // The chart is deliberately not bound again: it has to ask the test for its events each time,
    // as a list kept from setTest would still hold the removed mark.
    stress->removeManualEvent(first);
    ASSERT_EQ(chart.eventsArray().size(), 1);
    EXPECT_EQ(chart.eventsArray().first(), second);
}

} // namespace
} // namespace corvana
