/*
 * Checks which phases of a stress test the cycles page shows, how they are split over pages, and
 * the texts and ST values in their columns. The tests on whole recordings describe one in a
 * `RecordedShape`, have `recorded` build it, sometimes alter the finished objects, and then query
 * the views' functions. The `files` manager the recording was made with is passed to those
 * queries, because the per-second values are looked up through it. The geometry and unit tests
 * need no recording: they set up a single row by hand and compare its numbers.
 */
#include "app/report/UIReportSampleCardiacBottomCellView.h"
#include "app/report/UIReportSampleCardiacBottomSTCellView.h"
#include "app/report/UIReportSampleCardiacUpCellView.h"
#include "app/report/UIReportSampleCardiacView.h"
#include "tests/app/records/RecordsTestSupport.h"
#include "tests/app/report/RecordedReportTest.h"

#include <gtest/gtest.h>

#include <cmath>

namespace corvana {
namespace {

class CyclesPages : public test::Records
{
protected:
    StressTest* recorded(test::RecordedShape shape)
    {
        return test::RecordedTestMaker::make(test::RecordedTestMaker::patient(), files, shape);
    }
    // Shared by all recordings made within one test. GoogleTest builds a new fixture for each
    // test, so none is carried over to the next.
    NSStressTestDataManager files;
};

// The expected counts add up as the resting phase, deep breathing and warm-up if they have
// seconds, and one per stage: 30 s of deep breathing and five stages give 1 + 1 + 5 = 7. A page
// takes up to six phases, so 6 fit on one page, while 7 and 12 need two.
TEST_F(CyclesPages, PhasesAndPages)
{
    struct Case
    {
        int deep, warm;
        QList<int> stages;
        int phases, pages;
    };
    const Case cases[] = {
        {30, 0, {20, 20, 20, 20, 20}, 7, 2},
        {0, 0, {20, 20, 20, 20, 20}, 6, 1},
        {30, 30, {20, 20, 20, 20, 20, 20, 20, 20, 20}, 12, 2},
        {0, 0, {}, 1, 1},
    };
    for (const Case& c : cases) {
        test::RecordedShape shape;
        shape.deepSeconds = c.deep;
        shape.warmSeconds = c.warm;
        shape.stageSeconds = c.stages;
        shape.events = false;
        StressTest* stress = recorded(shape);
        EXPECT_EQ(UIReportSampleCardiacView::phases(*stress).size(), c.phases);
        EXPECT_EQ(UIReportSampleCardiacView::pageCount(*stress), c.pages);
    }
}

// The recording holds four phases: rest, warm-up and two stages. Altering two of them afterwards
// leaves the resting phase and the first stage, in that order.
TEST_F(CyclesPages, StagesThatNeverRanAndPhasesWithoutPostureAreLeftOut)
{
    test::RecordedShape shape;
    shape.warmSeconds = 20;
    shape.stageSeconds = {20, 20};
    shape.events = false;
    StressTest* stress = recorded(shape);
    // A real duration of 0 marks the stage as never run, although it stays in the test's list of
    // levels.
    stress->myLevels().last()->duration_real = 0;
    stress->warmup()->posture = QString();
    const QList<StoredObject*> phases = UIReportSampleCardiacView::phases(*stress);
    ASSERT_EQ(phases.size(), 2);
    EXPECT_EQ(phases[0], stress->staticECG());
    EXPECT_EQ(phases[1], stress->myLevels().first());
}

TEST_F(CyclesPages, SecondPageHoldsTheLastPhasesAndEmptyRowsOfTheTestsDevice)
{
    for (int64_t device : {1, 2}) {
        test::RecordedShape shape;
        shape.deepSeconds = 20;
        shape.stageSeconds = {20, 20, 20, 20, 20};
        shape.deviceType = device;
        shape.events = false;
        StressTest* stress = recorded(shape);
        UIReportSampleCardiacView view(test::paperSettings({191.97357, 289.01025}));
        view.setTest(stress, &files);
        // Seven phases spread as four and three.
        const QList<StoredObject*> second = view.phasesOfPage(2);
        ASSERT_EQ(second.size(), 3);
        EXPECT_EQ(second.last(), stress->myLevels().last());
        // A null phase stands for an unused column. It still yields one text per row of the test's
        // device, eight for type 1 and seven for type 2, where a single power row replaces speed
        // and grade.
        const QStringList empty = UIReportSampleCardiacUpCellView::rowTexts(nullptr, *stress, files);
        EXPECT_EQ(empty.size(), device == 1 ? 8 : 7);
        // Joined without a separator, the texts are empty only if each row is.
        EXPECT_TRUE(empty.join(QString()).isEmpty());
        EXPECT_TRUE(view.phasesOfPage(3).isEmpty());
    }
}

TEST_F(CyclesPages, UpperRowsOfPretestPhasesAndStages)
{
    test::RecordedShape shape;
    shape.warmSeconds = 30;
    // 125 s makes 124 the last second of the first stage, and the running values are expected from
    // that second; the total time reads 2:05.
    shape.stageSeconds = {125, 60};
    shape.events = false;
    StressTest* stress = recorded(shape);
    const QStringList resting = UIReportSampleCardiacUpCellView::rowTexts(stress->staticECG(), *stress, files);
    // At rest no treadmill runs, so speed and grade show a slash instead of a number.
    EXPECT_EQ(resting, (QStringList{"PreTest  Supine", "Total time: 0:10", "Speed: /", "Grade: /", "METs: 1.0",
                                    "HR: 0 bpm", "BP: 125/82 mmHg", "SpO2: --"}));
    const QStringList warm = UIReportSampleCardiacUpCellView::rowTexts(stress->warmup(), *stress, files);
    EXPECT_EQ(warm[2], QStringLiteral("Speed: 2.0 km/h"));
    EXPECT_EQ(warm[3], QStringLiteral("Grade: 10.0 %"));
    EXPECT_EQ(warm[7], QStringLiteral("SpO2: 97%"));
    StressTestLevel* first = stress->myLevels().first();
    const QStringList stage = UIReportSampleCardiacUpCellView::rowTexts(first, *stress, files);
    ASSERT_EQ(stage.size(), 8);
    EXPECT_EQ(stage[0], QStringLiteral("Stage 1"));
    EXPECT_EQ(stage[1], QStringLiteral("Total time: 2:05"));
    EXPECT_EQ(stage[2], QStringLiteral("Speed: 4.0 km/h")); // second 124 lies in the second 2-minute step
    EXPECT_EQ(stage[5], QString::asprintf("HR: %d bpm", test::RecordedTestMaker::hrAt(124, 125, 125)));
}

// An ergometer's power in W, for the warm-up and a stage; dashes where a stage ran past its records.
TEST_F(CyclesPages, ErgometerPowerInWOrDashesWithoutDeviceRecord)
{
    test::RecordedShape shape;
    shape.warmSeconds = 10;
    shape.stageSeconds = {30};
    shape.recovery = false;
    shape.deviceType = 2;
    shape.events = false;
    StressTest* stress = recorded(shape);
    // 25 W per km/h of the recorded speed: 50 W in the warm-up, 67.5 W in the first stage.
    EXPECT_EQ(UIReportSampleCardiacUpCellView::rowTexts(stress->warmup(), *stress, files)[2],
              QStringLiteral("Power: 50 W"));
    StressTestLevel* stage = stress->myLevels().first();
    // 67.5 W is printed as a whole number, rounded up to 68.
    EXPECT_EQ(UIReportSampleCardiacUpCellView::rowTexts(stage, *stress, files)[2], QStringLiteral("Power: 68 W"));
    stage->duration_real = 60; // ran past what was recorded
    // With 60 s the stage's last second has no device record, as only 30 s were recorded. Power
    // and METs turn to dashes, but the heart rate falls back to the last recorded second, 29.
    const QStringList rows = UIReportSampleCardiacUpCellView::rowTexts(stage, *stress, files);
    ASSERT_EQ(rows.size(), 7);
    EXPECT_EQ(rows[2], QStringLiteral("Power: --"));
    EXPECT_EQ(rows[3], QStringLiteral("METs: --"));
    EXPECT_EQ(rows[4], QString::asprintf("HR: %d bpm", test::RecordedTestMaker::hrAt(29, 30, 30)));

    // Without a body weight the ergometer's METs still read as a number.
    stage->duration_real = 30;
    stress->weight = 0;
    const QString mets = UIReportSampleCardiacUpCellView::rowTexts(stage, *stress, files)[3];
    EXPECT_TRUE(mets.startsWith(QStringLiteral("METs: "))) << mets.toStdString();
    // `mid(6)` skips the six characters of "METs: ". `toFloat` returns 0 for text it cannot parse,
    // so the next check also searches the text itself for nan and inf.
    EXPECT_TRUE(std::isfinite(mets.mid(6).toFloat())) << mets.toStdString();
    EXPECT_FALSE(mets.contains(QStringLiteral("nan")) || mets.contains(QStringLiteral("inf"))) << mets.toStdString();
}

// The column of a stage shows the stage's own newest ST record, never one of an earlier stage.
TEST_F(CyclesPages, StageSTSearchStaysInsideTheStage)
{
    test::RecordedShape shape;
    shape.stageSeconds = {20};
    shape.recovery = false;
    shape.events = false;
    StressTest* stress = recorded(shape);
    // A second stage that ran after the recording's ST file ended.
    StressTestLevel* late = stage(stress, 2, QStringLiteral("Stage 2"), 10);
    // The stage counts as run, yet no ST record falls inside it. A search going back beyond its
    // start would return the first stage's record of second 19, and the empty result rules that
    // out.
    late->duration_real = 10;
    late->setState(3);
    struct Case
    {
        StressTestLevel* target;
        bool hasData;
        int16_t level; // lead V6 of the record shown
    };
    const Case cases[] = {
        {stress->myLevels().first(), true, test::RecordedTestMaker::stAt(19, 11)},
        {late, false, 0},
    };
    for (const Case& c : cases) {
        const auto data = UIReportSampleCardiacBottomCellView::stDataFor(c.target, files);
        ASSERT_EQ(!data.uvs.isEmpty(), c.hasData) << c.target->name().toStdString();
        // Index 11 may only be read when there are values; the late stage's list is empty.
        if (c.hasData) {
            EXPECT_EQ(data.uvs[11], c.level);
        }
    }
    // A stage of one second at second 0 shows the ST of that second.
    StressTest* brief = recorded({10, 0, 0, {1}, false, 1, false});
    // Here the first and the last second are both 0, so a search that stopped short of the stage's
    // first second would find nothing.
    const auto only = UIReportSampleCardiacBottomCellView::stDataFor(brief->myLevels().first(), files);
    ASSERT_FALSE(only.uvs.isEmpty());
    EXPECT_EQ(only.uvs[11], test::RecordedTestMaker::stAt(0, 11));
}

TEST_F(CyclesPages, PretestColumnWithoutReferenceHasNoValues)
{
    test::RecordedShape shape;
    shape.events = false;
    StressTest* stress = recorded(shape);
    // The resting phase takes its templates and values from this reference result, not from a
    // search through the recorded seconds. Without it the lists are empty, but the rate is still
    // 500.
    stress->staticECG()->stresult = nullptr;
    const auto data = UIReportSampleCardiacBottomCellView::stDataFor(stress->staticECG(), files);
    EXPECT_TRUE(data.templates.isEmpty());
    EXPECT_TRUE(data.uvs.isEmpty());
    EXPECT_FLOAT_EQ(data.rate, 500);
}

TEST_F(CyclesPages, TemplateRowGeometry)
{
    struct Case
    {
        float width;
        float x0;
        float nameX;
    };
    // One second of template is 25 mm at 11.811 px/mm, or 295.275 px, and is centred: (372 -
    // 295.275) / 2 = 38.3625. In the 250 px row it overhangs by 22.6375 px on either side, and the
    // lead name is held at 0 to stay inside the row.
    const Case cases[] = {{372, 38.3625f, 38.3625f}, {250, -22.6375f, 0}};
    for (const Case& c : cases) {
        UIReportSampleCardiacBottomSTCellView row(QSizeF(c.width, 240), 2);
        row.setRate(500);
        row.setStTemplate(QList<int16_t>(500, 0));
        row.setZ(100);
        row.setJ(150);
        row.setJMS(80);
        ASSERT_TRUE(row.templateLeft().has_value());
        EXPECT_NEAR(*row.templateLeft(), c.x0, 1e-3);
        EXPECT_NEAR(row.nameX(), c.nameX, 1e-3);
        EXPECT_NEAR(500 * row.sampleStep(), 295.275, 1e-3);
        // The marks come in the order Z, J and J plus the JMS time. At 0.59055 px per sample, Z at
        // 100 lies 59.055 px from the template's left edge and J at 150 lies 88.5825 px from it.
        // 80 ms are 40 samples at 500 /s, so the third mark is at sample 190, 112.2045 px.
        const QList<float> marks = row.markXs();
        ASSERT_EQ(marks.size(), 3);
        EXPECT_NEAR(marks[0] - c.x0, 59.055, 1e-2);
        EXPECT_NEAR(marks[1] - c.x0, 88.5825, 1e-2);
        EXPECT_NEAR(marks[2] - c.x0, 112.2045, 1e-2);
    }
    // No rate, no template: nothing to draw.
    UIReportSampleCardiacBottomSTCellView noRate(QSizeF(372, 240), 2);
    noRate.setStTemplate(QList<int16_t>(500, 0));
    EXPECT_FALSE(noRate.templateLeft().has_value());
}

TEST_F(CyclesPages, ValuesInTheSTUnit)
{
    struct Case
    {
        uint32_t unit;
        const char *uv, *uvUnit, *slope, *slopeUnit;
    };
    // Levels are set in µV and slopes in mV/s; 10 mm/mV converts both. 150 µV is 0.150 mV or 1.50
    // mm, and 1.25 mV/s is 12.50 mm/s. Millimetres get two decimals, millivolts three.
    const Case cases[] = {{2, "1.50", "mm", "12.50", "mm/s"}, {3, "0.150", "mV", "1.250", "mV/s"}};
    for (const Case& c : cases) {
        UIReportSampleCardiacBottomSTCellView row(QSizeF(372, 240), c.unit);
        // Nothing measured yet: no number, in the page's own units.
        EXPECT_EQ(row.uvText(), QStringLiteral("--"));
        EXPECT_EQ(row.uvUnitText(), QString::fromLatin1(c.uvUnit));
        EXPECT_EQ(row.slopeText(), QStringLiteral("--"));
        EXPECT_EQ(row.slopeUnitText(), QString::fromLatin1(c.slopeUnit));
        // The dashes have to be checked before this point, since they show only while nothing is
        // set.
        row.setUv(150);
        row.setSlope(1.25f);
        EXPECT_EQ(row.uvText(), QString::fromLatin1(c.uv));
        EXPECT_EQ(row.uvUnitText(), QString::fromLatin1(c.uvUnit));
        EXPECT_EQ(row.slopeText(), QString::fromLatin1(c.slope));
        EXPECT_EQ(row.slopeUnitText(), QString::fromLatin1(c.slopeUnit));
    }
}

TEST_F(CyclesPages, LandscapeContentHeight)
{
    const UIReportSampleCardiacView view(test::paperSettings({289.01025, 191.97357}));
    // The height is that of the content area, less than the paper's 191.97357 mm * 11.811 = 2267.4
    // px. The lower columns start 590 px down in it, which leaves 1267.4 px for the twelve leads.
    EXPECT_NEAR(view.paperSize().height(), 1857.4, 0.5);
    EXPECT_NEAR(view.paperSize().height() - UIReportSampleCardiacView::kLowerTop, 1267.4, 0.5);
    const UIReportSampleCardiacView portrait(test::paperSettings({191.97357, 289.01025}));
    // The width is the full paper width, 2267.4 px, whereas the height is 490 px short of the
    // paper's 3413.5 px.
    EXPECT_NEAR(portrait.paperSize().width(), 2267.4, 0.5);
    EXPECT_NEAR(portrait.paperSize().height(), 2923.5, 0.5);
}

} // namespace
} // namespace corvana
