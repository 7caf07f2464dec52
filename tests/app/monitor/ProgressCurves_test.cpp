/*
 * Checks how per-second values become drawn curves and how the bar finds the load at the highest
 * METs. The first tests call ProgressCurves directly on one fixed axis, so each expected point can
 * be worked out by hand. Later ones write seconds into the fixture's recording folder with
 * keepRecording and bind the test afterwards, since binding is what makes the bar read them.
 * Device type, weight and stage targets are therefore set before binding, while seconds passed to
 * appendHR come after it.
 */
#include "app/monitor/ProgressCurves.h"
#include "app/monitor/UILevelCellView.h"
#include "ecgtools/controls/UIStandardArrowLabel.h"
#include "tests/app/monitor/ProgressTestSupport.h"

#include <QLabel>

#include <gtest/gtest.h>

#include <algorithm>

namespace corvana {
namespace {

// Second s lies at x = 100 + 10 × s and a rate r at y = 600 − 2.5 × r, so a rate of 120 in second
// 3 is the point (130, 300).
const ProgressCurves::Axis kAxis{100.0f, 10.0f, 1000.0f, ProgressScales::forHeight(600.0f)};

// Where the pieces of a path begin, in order (a gap's move to (−1, −1) merges into the next).
QList<QPointF> movesOf(const QPainterPath& path)
{
    QList<QPointF> moves;
    for (int i = 0; i < path.elementCount(); ++i) {
        if (path.elementAt(i).isMoveTo())
            moves << QPointF(path.elementAt(i));
    }
    return moves;
}

TEST(HeartRateCurve, BreaksAtAMissingRateAndFillsUnderTheLastPiece)
{
    const struct
    {
        std::vector<int16_t> rates;
        bool shown;
        QList<QPointF> moves;
        QPointF last;
    } cases[] = {
        {{100, 100, 0, 120, 120}, true, {{100, 350}, {130, 300}}, {140, 300}},
        {{100, 120, 0}, false, {{100, 350}, {-1, -1}}, {0, 0}}, // ends in a gap: neither curve nor fill
        {{}, false, {}, {0, 0}},
    };
    for (const auto& c : cases) {
        const auto curve = ProgressCurves::heartRate(c.rates, kAxis);
        EXPECT_EQ(curve.shown, c.shown) << c.rates.size();
        // A gap's move survives only when no later point replaces it: the second case ends in one,
        // while in the first case the move to second 3 takes its place.
        EXPECT_EQ(movesOf(curve.line), c.moves);
        EXPECT_EQ(curve.last, c.last);
    }
    const auto curve = ProgressCurves::heartRate({100, 100, 0, 120, 120}, kAxis);
    EXPECT_EQ(curve.runStart, QPointF(130, 300));
    // The highest rate has the smallest y: 120 gives 300, 100 gives 350.
    EXPECT_DOUBLE_EQ(curve.highestY, 300);
    // Down at the second after the last, back along the base line, up to the fourth second.
    const int n = curve.fill.elementCount();
    // The last rate belongs to second 4, so the fill comes down at second 5: x = 100 + 10 × 5.
    EXPECT_EQ(QPointF(curve.fill.elementAt(n - 3)), QPointF(150, 600));
    EXPECT_EQ(QPointF(curve.fill.elementAt(n - 2)), QPointF(100, 600));
    EXPECT_EQ(QPointF(curve.fill.elementAt(n - 1)), QPointF(130, 300));
}

TEST(SpO2Curve, FiftyOrLessIsAGap)
{
    // The scale starts at 50 on the base line with 10 points a percent, so 98 lies at 600 − 48 ×
    // 10 = 120. The gap in second 2 makes the next piece begin at x 130.
    const auto curve = ProgressCurves::spO2({100, 99, 50, 98, 97}, kAxis);
    EXPECT_EQ(movesOf(curve.line), QList<QPointF>({{100, 100}, {130, 120}}));
    EXPECT_EQ(curve.last, QPointF(140, 130));
    // A series that ends in a gap reports (0, 0) instead of a last point.
    EXPECT_EQ(ProgressCurves::spO2({98, 50}, kAxis).last, QPointF(0, 0));
}

TEST(METsCurve, DrawsEverySecondIncludingZero)
{
    const auto curve = ProgressCurves::mets({0.0f, 2.0f, 4.0f}, kAxis);
    // One move and two lines: the zero is a point on the base line, not a gap. At 25 points a MET,
    // 4 METs lie at 600 − 100 = 500.
    ASSERT_EQ(curve.line.elementCount(), 3);
    EXPECT_EQ(QPointF(curve.line.elementAt(0)), QPointF(100, 600));
    EXPECT_EQ(curve.last, QPointF(120, 500));
}

class Series : public test::ProgressBar
{
protected:
    // Seconds of exercise kept in the test's recording folder: rate, SpO2 and device values.
    void keepRecording(const std::vector<NSSpeedObject>& device)
    {
        files.setCurrentStressTest(test);
        for (const NSSpeedObject& second : device) {
            files.appendHR(110);
            files.appendSpO2(97);
            files.appendTreanmillSpeed(second.treanmillSpeed, second.treanmillSlope, second.power, second.rpm);
        }
        files.completedECGsWithDuration(-1.0f, NSStressTestDataManager::kRunning);
    }
};

// One recording and what the bar must derive from it. In each second, −1 fills the two values that
// do not apply to the device.
struct LoadCase
{
    int64_t device;
    std::vector<NSSpeedObject> seconds;
    float maximumAt;
    const char* load;
};

class SeriesLoad : public Series, public ::testing::WithParamInterface<LoadCase>
{
};

TEST_P(SeriesLoad, BoundTestLoadsItsSeriesAndTheLoadAtItsHighestMETs)
{
    const LoadCase& c = GetParam();
    test->device_Type = c.device;
    test->weight = 70.0f;
    keepRecording(c.seconds);
    bar->setCurrentStressTest(test);
    EXPECT_EQ(bar->existHeartRatesArray().size(), c.seconds.size());
    EXPECT_EQ(bar->existMETsArray().size(), c.seconds.size());
    EXPECT_EQ(bar->maximumMETAtSecond(), c.maximumAt) << "the first of equal maxima";
    EXPECT_EQ(bar->maximumLoad(), QString::fromUtf8(c.load));
    // Loading a stored series does not make the bar count as recording; a second passed to
    // appendHR does.
    EXPECT_FALSE(bar->isRecording());
}

INSTANTIATE_TEST_SUITE_P(
    Devices, SeriesLoad,
    ::testing::Values(LoadCase{1,
                               {{2.7f, 10.0f, -1, -1}, {5.4f, 12.0f, -1, -1}, {5.4f, 12.0f, -1, -1}, {4.0f, 0, -1, -1}},
                               1.0f,
                               "5.4 km/h  12.0%"},
                      LoadCase{2, {{-1, -1, 100.0f, 60}, {-1, -1, 150.0f, 60}, {-1, -1, 150.0f, 60}}, 1.0f,
                               "150 W"}));

class PagesAsReadText : public Series
{
};

// The live bar gives a treadmill's load as the pages do: a 2.7 km/h stage at 2.5 % is not 3 km/h
// at 2 %, and a 5.5 km/h peak is not 6 km/h.
TEST_F(PagesAsReadText, LiveBarGivesTheLoadWithItsDecimal)
{
    test->device_Type = 1;
    stress1->targetSpeed = 2.7f;
    stress1->targetGrade = 2.5f;
    keepRecording({{2.7f, 2.5f, -1, -1}, {5.5f, 2.5f, -1, -1}, {2.7f, 2.5f, -1, -1}});
    bar->setCurrentStressTest(test);
    EXPECT_EQ(bar->maximumLoad().toStdString(), "5.5 km/h  2.5%");
    const auto stage = std::find_if(bar->stageBlocks().begin(), bar->stageBlocks().end(),
                                    [&](const UILevelCellView* block) { return block->sLevel() == stress1; });
    ASSERT_NE(stage, bar->stageBlocks().end());
    EXPECT_EQ((*stage)->nameLabel()->toolTip().toStdString(), "Stress 1 (2.7km/h 2.5%)") << "the stage's name";

    host.speed = 2.7f;
    host.grade = 2.5f;
    startExercise();
    bar->appendHR(110, 97, std::vector<int16_t>(12, 0), host.speed, host.grade, -1.0f, -1.0f);
    ASSERT_NE(bar->metArrowLabel(), nullptr);
    EXPECT_EQ(bar->metArrowLabel()->textLabel()->text().toStdString(), "2.7km/h 2.5%");
    EXPECT_TRUE(test::saveArtefact(bar->grab().toImage(), QStringLiteral("PagesAsReadLoadTag")));
}

TEST_F(Series, ErgometerMETsUseTheTestsStoredWeightLiveAndOnReload)
{
    test->device_Type = 2;
    test->weight = 70.0f;
    test->patient()->weight = 90.0f;
    bar->setCurrentStressTest(test);
    bar->appendHR(120, 97, {}, -1.0f, -1.0f, 150.0f, 60.0f);
    // The value equals (12 × 150 / 70 + 3.5) / 3.5. The patient's 90 kg would give about 6.71 in
    // the same sum, so the two weights cannot be confused.
    EXPECT_NEAR(bar->existMETsArray().back(), 8.347f, 0.001f);
    EXPECT_TRUE(bar->isRecording());
}

} // namespace
} // namespace corvana
