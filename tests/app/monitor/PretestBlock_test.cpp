/*
 * Checks how the blocks for the phases before the exercise draw their curves and blood-pressure
 * bar and answer the mouse. The fixture records one sample a second for deep breathing and warm-up
 * and none for the resting phase. Most tests then build a single block without a parent, 5 points
 * wide per second and 300 high, and compare its paths and geometry with values worked out by hand.
 * The last test shows the phases on a whole progress bar instead, because the pressure box opens
 * as a child of that bar.
 */
#include "app/monitor/UIBPResultDetailView.h"
#include "app/monitor/UIBPResultView.h"
#include "app/monitor/UIStaticLevelCellView.h"
#include "app/records/BPResult.h"
#include "tests/app/monitor/ProgressTestSupport.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEnterEvent>
#include <QMouseEvent>

#include <gtest/gtest.h>

namespace corvana {
namespace {

using Phase = UIStaticLevelCellView::Phase;

// Pieces of a curve: its moves, not counting the pen lifted to (-1, -1) at a gap.
int pieces(const QPainterPath& path)
{
    int count = 0;
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element element = path.elementAt(i);
        // A curve, a lift to (-1, -1) and a second curve hold three moves and count as 2 pieces;
        // an empty path counts as 0.
        count += element.isMoveTo() && QPointF(element) != QPointF(-1, -1) ? 1 : 0;
    }
    return count;
}

// A test with a 60-s resting phase, 20 s of deep breathing and 30 s of warm-up, the last two
// recorded: rates of 100 with none at second 10, SpO2 97 with 50 at second 5, a treadmill at
// 2.7 km/h and 10 % in the warm-up.
class PretestBlock : public test::Records
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(Records::SetUp());
        test = newTest(readyPatient());
        test->device_Type = 1;
        test->staticECG = phase(60.0f);
        test->deepbreathing = phase(20.0f);
        test->warmup = phase(30.0f);
        test->save();
        files.setCurrentStressTest(test);
        // The samples carry no phase of their own: each call appends its seconds and then closes
        // them under its type, so the two phases must be recorded one after the other.
        recordPhase(20, false, NSStressTestDataManager::kDeepBreathing);
        recordPhase(30, true, NSStressTestDataManager::kWarmUp);
        files.setCurrentStressTest(test);
    }
    StaticLevel* phase(float seconds)
    {
        StaticLevel* level = Patient::createStaticLevel();
        level->duration = seconds;
        return level;
    }
    void recordPhase(int seconds, bool moving, int type)
    {
        // The 0 at second 10 and the 50 at second 5 each interrupt their curve. Both seconds lie
        // inside the 20 s and the 30 s phase, so each curve comes out in two pieces; a phase of 10
        // s or less would lose the gap in the rate.
        for (int s = 0; s < seconds; ++s) {
            files.appendHR(s == 10 ? 0 : 100);
            files.appendSpO2(s == 5 ? 50 : 97);
            files.appendTreanmillSpeed(moving ? 2.7f : 0.0f, moving ? 10.0f : 0.0f, -1.0f, -1.0f);
        }
        files.completedECGsWithDuration(-1.0f, type);
    }
    std::unique_ptr<UIStaticLevelCellView> block(StaticLevel* level, Phase phase)
    {
        auto made = std::make_unique<UIStaticLevelCellView>(level, phase, 1.0f, files, nullptr);
        // The scale height and the widget height must both be 300, or the expected positions no
        // longer hold. The width follows from the duration: 30 s give 150 points. Scales and size
        // are set before reload, which the tests rely on for finished curves.
        made->setScales(ProgressScales::forHeight(300.0f));
        made->resize(int(level->duration() * 5), 300);
        made->reload();
        return made;
    }

    NSStressTestDataManager files;
    StressTest* test = nullptr;
};

TEST_F(PretestBlock, DrawsTheCurvesRecordedInItsPhase)
{
    // The resting phase has a duration but no samples, hence no pieces. Only the warm-up was
    // recorded with speed and incline, so it alone has a METs line.
    const struct
    {
        Phase phase;
        StaticLevel* level;
        int hrPieces;
        int spo2Pieces;
        bool mets;
    } cases[] = {
        {Phase::Resting, test->staticECG(), 0, 0, false},
        {Phase::DeepBreathing, test->deepbreathing(), 2, 2, false},
        {Phase::WarmUp, test->warmup(), 2, 2, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.phase));
        const auto shown = block(c.level, c.phase);
        EXPECT_EQ(shown->hasHRLine(), c.hrPieces > 0);
        EXPECT_EQ(pieces(shown->hrLine()), c.hrPieces);
        EXPECT_EQ(pieces(shown->spo2Line()), c.spo2Pieces);
        EXPECT_EQ(shown->hasMetLine(), c.mets);
    }
    // A rate of 100 at second 0 on the bar's scale, 5 points a second.
    const auto warmUp = block(test->warmup(), Phase::WarmUp);
    // The scale runs from 0 at the bottom to 240 at the top, so a rate of 100 lies 125 points up,
    // at y = 300 - 125 = 175.
    EXPECT_EQ(warmUp->hrLine().elementAt(0), QPointF(0, 300 - 100 * 300.0 / 240));
}

TEST_F(PretestBlock, WarmUpWithoutLoadAndEmptyPhaseDrawNoCurve)
{
    // A new test of another patient takes the place of the one from SetUp, so that the warm-up
    // recorded there with load plays no part.
    test = newTest(readyPatient(QStringLiteral("Brandt")));
    test->device_Type = 1;
    test->warmup = phase(30.0f);
    test->save();
    files.setCurrentStressTest(test);
    recordPhase(30, false, NSStressTestDataManager::kWarmUp);
    files.setCurrentStressTest(test);
    EXPECT_FALSE(block(test->warmup(), Phase::WarmUp)->hasMetLine());
    // The 30 recorded seconds are still there; the duration of 0 alone has to keep the curves
    // away, and it makes the block 0 points wide.
    test->warmup()->duration = 0.0f;
    const auto empty = block(test->warmup(), Phase::WarmUp);
    EXPECT_FALSE(empty->hasHRLine());
    EXPECT_FALSE(empty->hasMetLine());
}

TEST_F(PretestBlock, PressureBarSpansTheValuesOnTheBarsScale)
{
    // One unit of pressure is 300 / 240 = 1.25 points. For 150 over 90 the bar starts at 300 -
    // 187.5 = 112.5 and is 60 * 1.25 = 75 high. In the last case both values are capped at 240,
    // which leaves a height of 0.
    const struct
    {
        float systolic;
        float diastolic;
        QRectF frame;
    } cases[] = {
        {150, 90, {0, 300 - 150 * 1.25, 13, 60 * 1.25}},
        {150, 0, {0, 300 - 150 * 1.25, 13, 150 * 1.25}}, // down to the bottom
        {260, 90, {0, 0, 13, 150 * 1.25}},               // capped at 240
        {260, 250, {0, 0, 13, 0}},                       // never upside down
    };
    BPResult* result = Patient::createBPResult();
    test->staticECG()->bpResult = result;
    for (const auto& c : cases) {
        result->systolic = c.systolic;
        result->diastolic = c.diastolic;
        // Built anew for each case, since the changed pressures are read when the block is made
        // and reloaded.
        const auto resting = block(test->staticECG(), Phase::Resting);
        ASSERT_NE(resting->bpView(), nullptr);
        EXPECT_EQ(resting->bpView()->geometry(), c.frame.toRect());
    }
    test->staticECG()->bpResult = nullptr;
    EXPECT_EQ(block(test->staticECG(), Phase::Resting)->bpView(), nullptr);
}

TEST_F(PretestBlock, TapReportsTheSecondOfThePhase)
{
    const auto warmUp = block(test->warmup(), Phase::WarmUp);
    std::vector<float> seconds;
    warmUp->setTapHandler([&](UIStaticLevelCellView*, float second) { seconds.push_back(second); });
    // At 5 points a second, 75 is second 15 and 150 is the full 30. The last press lies just past
    // the widget's right edge; it still arrives because sendEvent delivers straight to the widget
    // without looking at the position.
    for (const qreal x : {0.0, 75.0, 150.0}) {
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(x, 10), QPointF(x, 10), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QApplication::sendEvent(warmUp.get(), &press);
    }
    EXPECT_EQ(seconds, (std::vector<float>{0.0f, 15.0f, 30.0f}));
}

TEST_F(PretestBlock, PressureBoxOpensBesideTheBlockOnTheBar)
{
    BPResult* result = Patient::createBPResult();
    result->systolic = 150.0f;
    result->diastolic = 90.0f;
    test->staticECG()->bpResult = result;
    test->save();
    // Declared before the bar, which is given its address, so that it is destroyed after the bar.
    test::NotingHost host;
    UIMainProgressView bar(QRectF(0, 0, 1200, 300), 1.0f);
    bar.setHost(&host);
    bar.setRecordings(&files);
    bar.setCurrentStressTest(test);
    bar.show();
    UIStaticLevelCellView* resting = bar.pretestBlocks().value(0);
    ASSERT_NE(resting, nullptr);
    UIBPResultView* view = resting->bpView();
    ASSERT_NE(view, nullptr);
    // The pointer entering the pressure bar is what opens the box; the event is sent directly, so
    // the test does not depend on where the real pointer stands.
    QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
    QApplication::sendEvent(view, &enter);
    ASSERT_NE(view->detailView(), nullptr);
    EXPECT_EQ(view->detailView()->parentWidget(), &bar);
    // The box is a child of the bar, so its x is counted from the bar's edge: the block's own x
    // plus 3.
    EXPECT_EQ(view->detailView()->pos(), QPoint(resting->x() + 3, view->y()));
    // Its result belongs to the phase, which the box does not delete.
    view->detailView()->deleteAction();
    // The button is found by its text, so a changed caption would leave the confirmation
    // unanswered and the check below would prove nothing.
    for (QAbstractButton* button : view->detailView()->confirmation()->buttons())
        if (button->text() == "Remove")
            button->click();
    EXPECT_EQ(test->staticECG()->bpResult(), result);
    bar.resize(1200, 340);
    EXPECT_TRUE(test::saveArtefact(bar.grab().toImage(), QStringLiteral("pretest-blocks")));
}

} // namespace
} // namespace corvana
