/*
 * Checks the blocks that stand for stages in the progress bar: first the protocol block, which
 * works out METs from speed and grade or from watts, then the cell of a stage in a running test.
 * The cell tests change a stage's state and times, build a new block on it and read back the
 * cover, the reported taps and jumps, and the label texts. Sizes are given in pixels, so expected
 * positions can be worked out by hand. Several cases use a stage or block of zero length, where a
 * plain division would fail.
 */
#include "app/monitor/UILevelCellView.h"
#include "app/monitor/UIProtocalLevelView.h"
#include "tests/app/monitor/ProgressTestSupport.h"

#include <QLabel>

#include <gtest/gtest.h>

#include <cmath>

namespace corvana {
namespace {

using test::ProgressBar;

TEST(ProtocolBlock, MetsFromTreadmillOrErgometerLoad)
{
    test::qtApp();
    UIProtocalLevelView block(QRectF(0, 0, 400, 600), 1.0f);
    block.setSpeed(5.4f);
    block.setGrade(12.0f);
    // Walking: 5.4 km/h is 90 m/min, so VO2 is 0.1 * 90 + 1.8 * 90 * 0.12 + 3.5 = 31.94, and 31.94
    // / 3.5 = 9.126 METs.
    EXPECT_NEAR(block.MET(), 9.126f, 0.001f);
    block.setSpeed(9.7f);
    block.setGrade(0.0f);
    // 9.7 km/h is 161.67 m/min; the running formula gives 0.2 * 161.67 + 3.5 = 35.83, or 10.24
    // METs. The walking factor of 0.1 would give only about 5.6.
    EXPECT_NEAR(block.MET(), 10.24f, 0.01f) << "running from 5 mph on";
    // A speed of -1 means there is no treadmill, so the METs come from the watts.
    block.setSpeed(-1.0f);
    block.setPower(150.0f);
    EXPECT_NEAR(block.MET(), 150.0f * 12.0f / (3.5f * 70.0f) + 1.0f, 1e-4f) << "a protocol stage counts 70 kg";
    block.setPower(81.67f);
    // 81.67 * 12 / 245 + 1 is just over 5, so the text must round it to a plain 5; the Vo2 is 5 *
    // 3.5 = 17.5.
    EXPECT_EQ(block.stringMETsVO2(), QStringLiteral("METs: 5  Vo2: 17.5"));
    EXPECT_EQ(block.stringShortMETsVO2(), QStringLiteral("5  17.5"));
    EXPECT_EQ(block.stringMETsValueOnly(), QStringLiteral("5"));
}

TEST(ProtocolBlock, RampRisesFromOneMETToItsTarget)
{
    test::qtApp();
    UIProtocalLevelView block(QRectF(0, 0, 400, 600), 1.0f);
    block.setMet1Pix(25.0f);
    block.setFromSpeed(-1.0f);
    block.setFromPower(0.0f);
    block.setSpeed(-1.0f);
    block.setPower(150.0f);
    block.setDuration(900.0f);
    block.setTimeToTarget(900.0f);
    // No load is 1 MET, which is 25 pixels above the bottom. The target is reached only at the end
    // of the stage, so the ramp takes the full 400 pixels; 150 W is 8.35 METs, which puts its end
    // at y = 391.3.
    const QPolygonF line = StageBlockView::profileLine(400, 600, 25.0f, block.fromMET(), block.MET(),
                                                       block.timeToTarget(), block.duration());
    EXPECT_EQ(line[0], QPointF(0, 600 - 25));
    EXPECT_NEAR(line[1].x(), 400, 1e-9);
    EXPECT_NEAR(line[1].y(), 600 - 25 * block.MET(), 1e-3);
}

TEST(ProtocolBlock, NameShrinksToWhatFits)
{
    test::qtApp();
    UIProtocalLevelView wide(QRectF(0, 0, 2000, 600), 1.0f);
    wide.setSpeed(2.7f);
    wide.setGrade(10.0f);
    wide.setName(QStringLiteral("Stress 1"));
    EXPECT_EQ(wide.nameLabel()->text(), QStringLiteral("Stress 1(2.7km/h 10.0%)"));
    EXPECT_EQ(wide.metLabel()->text(), wide.stringMETsVO2()) << "fitted before the block is first shown";
    UIProtocalLevelView ergometer(QRectF(0, 0, 2000, 600), 1.0f);
    ergometer.setSpeed(-1.0f);
    ergometer.setPower(25.0f);
    ergometer.setName(QStringLiteral("Stress 1"));
    EXPECT_EQ(ergometer.nameLabel()->text(), QStringLiteral("Stress 1(25W)"));
    UIProtocalLevelView narrow(QRectF(0, 0, 3, 600), 1.0f);
    narrow.setName(QStringLiteral("Stress 1"));
    EXPECT_TRUE(narrow.nameLabel()->text().isEmpty());
}

class StageBlock : public ProgressBar
{
protected:
    // Each call replaces the block of the call before, so an earlier pointer must not be used
    // again. The taps and jumps are kept from one block to the next.
    UILevelCellView* blockOf(StressTestLevel* stage, qreal width = 300)
    {
        block = std::make_unique<UILevelCellView>(QRectF(0, 0, width, 600), 1.0f);
        block->setSLevel(stage);
        block->setHandler([this](UILevelCellView*, float second) { taps.push_back(second); });
        block->setJumpHandler([this](UILevelCellView* jumped) { jumps.push_back(jumped); });
        return block.get();
    }

    std::unique_ptr<UILevelCellView> block;
    std::vector<float> taps;
    std::vector<UILevelCellView*> jumps;
};

TEST_F(StageBlock, CoverOverTheLeftOverPartOfAClosedStage)
{
    // The cover is the left-over share of the planned time: 60 / 180 * 300 = 100 pixels. A stage
    // that never ran is covered whole, whatever its space says; by the share alone 30 s would give
    // 50.
    const struct
    {
        int64_t state;
        float duration, real, space;
        qreal cover;
    } cases[] = {
        {3, 180, 120, 60, 100},  // a third left over
        {3, 180, 0, 30, 300},    // never ran: all of it
        {3, 180, -1, 30, 300},
        {3, 0, 20, 30, 300},     // a stage of no planned time must not divide by 0
        {3, 180, 180, 0, 0},
        {2, 180, 120, 60, 0},    // only closed stages have a cover
    };
    for (const auto& c : cases) {
        stress1->setState(c.state);
        stress1->duration = c.duration;
        stress1->duration_real = c.real;
        stress1->duration_space = c.space;
        const qreal cover = UILevelCellView::leftOverCoverWidth(*stress1, 300);
        EXPECT_TRUE(std::isfinite(cover));
        EXPECT_NEAR(cover, c.cover, 1e-3) << c.state << " " << c.duration << " " << c.real << " " << c.space;
        // The same width must reach the widget, not only the calculation.
        EXPECT_EQ(blockOf(stress1)->spaceView()->width(), int(c.cover));
    }
}

TEST_F(StageBlock, TapReportsTheSecondOfTheStage)
{
    stress1->duration_real = 240.0f; // overran its 180 s
    // The width stands for the longer of planned and real time: 150 / 300 * 240 = 120 s. Measured
    // on the planned 180 s it would be 90.
    blockOf(stress1)->pressAction(150);
    stress1->duration = 0.0f;
    stress1->duration_real = 0.0f;
    blockOf(stress1)->pressAction(150);
    // With no width there is no second to work out, so the handler must not be called.
    blockOf(stress1, 0)->pressAction(0);
    ASSERT_EQ(taps.size(), 2u) << "a block of no width reports nothing";
    EXPECT_FLOAT_EQ(taps[0], 120.0f);
    EXPECT_FLOAT_EQ(taps[1], 0.0f);
}

TEST_F(StageBlock, DoubleTapJumpsOnlyToANextOrJumpableStageNotBegun)
{
    startExercise();
    stress1->duration_real = 10.0f;
    blockOf(stress1)->jumpAction();
    EXPECT_TRUE(jumps.empty()) << "a stage that has begun";
    // The jumps add up over the whole test, so a refused jump shows as a count that stays the
    // same.
    blockOf(recovery)->jumpAction();
    EXPECT_EQ(jumps.size(), 1u) << "recovery is jumpable";
    recovery->setCanJumpToLevel(false);
    blockOf(recovery)->jumpAction();
    EXPECT_EQ(jumps.size(), 1u) << "neither jumpable nor next";
    blockOf(stress2)->jumpAction();
    EXPECT_EQ(jumps.size(), 2u) << "the next stage, though not jumpable";
}

TEST_F(StageBlock, TextsShrinkWithTheBlockAndDoNotGrowBack)
{
    stress2->setState(0);
    UILevelCellView* cell = blockOf(stress2, 2000);
    cell->show(); // a hidden widget hears of its new size only when shown
    EXPECT_EQ(cell->nameLabel()->text(), stress2->stringName());
    EXPECT_EQ(cell->metLabel()->text(), stress2->stringMETsVO2());
    cell->resize(60, 600);
    EXPECT_EQ(cell->metLabel()->text(), stress2->stringShortMETsVO2());
    // The part after the first blank, "2 (5.4km/h 12.0%)", is still too wide to be painted whole.
    EXPECT_EQ(cell->nameLabel()->text(), QStringLiteral("2")) << "the stage's number, which fits";
    // The short text stays even though the long one would fit again.
    cell->resize(2000, 600);
    EXPECT_EQ(cell->metLabel()->text(), stress2->stringShortMETsVO2());
}

TEST_F(StageBlock, ProfileOnlyWhileNotDoneAndNeverDividesByZero)
{
    stress2->duration = 0.0f;
    // With no planned time the rise takes no width: the line reaches 9 METs at x = 0, y = 600 -
    // 225 = 375.
    const QPolygonF line = StageBlockView::profileLine(300, 600, 25.0f, 1.0f, 9.0f, stress2->targetDuration(),
                                                       stress2->duration());
    for (const QPointF& p : line) {
        EXPECT_TRUE(std::isfinite(p.x()));
        EXPECT_TRUE(std::isfinite(p.y()));
    }
    EXPECT_EQ(line[1], QPointF(0, 600 - 9 * 25));
}

} // namespace
} // namespace corvana
