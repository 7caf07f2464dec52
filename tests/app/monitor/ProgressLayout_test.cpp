/*
 * Checks how a protocol is turned into blocks and minute marks along the bar. Small builders make
 * the rows, ProtocolLayout shares the bar's width among all their seconds, and ProgressTimeAxis
 * uses the resulting scale and the x of second zero to place the minutes. Second zero is where the
 * stress stages begin, so the pre-test phases lie to its left. The last test sends the same
 * protocol through the real widget and then replaces it with a shorter one.
 */
#include "app/monitor/ProgressScales.h"
#include "app/monitor/ProgressTimeAxis.h"
#include "app/monitor/ProtocolLayout.h"
#include "app/monitor/UIMainProgressView.h"
#include "app/monitor/UIProtocalLevelView.h"
#include "tests/app/monitor/ProgressTestSupport.h"

#include <QLabel>

#include <gtest/gtest.h>

namespace corvana {
namespace {

// A protocol row; a pre-test phase when `post` is 0 or more.
std::shared_ptr<ZKStressProtocolElement> element(int post, int seconds, float load, float grade, int toTarget)
{
    auto made = std::make_shared<ZKStressProtocolElement>();
    // A pre-test row keeps its length in `saving` and other rows in `second`, so the sign of
    // `post` also decides which field is filled.
    made->pretestPost = post;
    (post >= 0 ? made->saving : made->second) = seconds;
    made->kmh_or_w = load;
    made->grade = grade;
    made->toTarget = toTarget;
    return made;
}

std::shared_ptr<ZKStressProtocolElement> pretest(int post, int seconds, float load = 0.0f, float grade = 0.0f)
{
    return element(post, seconds, load, grade, 0);
}

std::shared_ptr<ZKStressProtocolElement> stage(int seconds, float load, float grade = 0.0f, int toTarget = 0)
{
    return element(-1, seconds, load, grade, toTarget);
}

// The lists are const, but the rows are shared pointers used by several tests, so a test that
// changed a row would change it for the others.
const ProtocolElements kPretest = {pretest(0, 180, 0.0f), pretest(2, 120, 2.0f, 1.0f)};
const ProtocolElements kStress = {stage(180, 2.7f, 10.0f, 20), stage(180, 4.0f, 12.0f, 20)};
const ProtocolElements kRecovery = {stage(150, 1.5f)};

TEST(ProgressScales, FollowTheBarHeight)
{
    const ProgressScales scales = ProgressScales::forHeight(600.0f);
    // Rates and pressures spread 240 units over the height, 600 / 240 = 2.5, and METs 24 units,
    // 600 / 24 = 25.
    EXPECT_FLOAT_EQ(scales.hr1Pix, 2.5f);
    EXPECT_FLOAT_EQ(scales.bp1Pix, 2.5f);
    EXPECT_FLOAT_EQ(scales.met1Pix, 25.0f);
    EXPECT_FLOAT_EQ(scales.spO21Pix, 10.0f);
    // SpO2 begins at 50 on the base line: 600 − (100 − 50) × 10 = 100.
    EXPECT_FLOAT_EQ(scales.spO2Y(100.0f), 100.0f) << "two twelfths below the top";
    EXPECT_FLOAT_EQ(scales.spO2Y(50.0f), 600.0f);
    EXPECT_FLOAT_EQ(scales.hrY(240.0f), 0.0f);
    EXPECT_FLOAT_EQ(scales.metY(24.0f), 0.0f);
}

TEST(ProtocolLayout, FillsTheBarOnOneTimeScale)
{
    const ProtocolLayout layout =
        ProtocolLayout::make(kStress, kPretest, kRecovery, DeviceType::Treadmill, {}, QSizeF(1000, 600));
    // The rows add up to 180 + 120 + 180 + 180 + 150 = 810 s. Second zero comes after the 300 s
    // before the test: 300 × 1000 / 810 = 370.37.
    EXPECT_NEAR(layout.widthPerSecond, 1000.0 / 810.0, 1e-5);
    EXPECT_NEAR(layout.zeroSecondX, 370.37, 0.01);
    ASSERT_EQ(layout.blocks.size(), 5u);
    const struct
    {
        const char* name;
        double x;
        float fromSpeed;
        float fromGrade;
        bool withMETScale;
    } expected[] = {
        {"Rest", 0.0, 0.0f, 0.0f, false},
        {"Warm up", 222.22, 0.0f, 0.0f, false},
        {"Stress 1", 370.37, 2.0f, 1.0f, true},
        {"Stress 2", 592.59, 2.7f, 10.0f, true},
        {"Recovery 1", 814.81, 0.0f, 0.0f, false},
    };
    for (std::size_t i = 0; i < layout.blocks.size(); ++i) {
        const ProtocolLayout::Block& block = layout.blocks[i];
        SCOPED_TRACE(expected[i].name);
        EXPECT_EQ(block.name, QString::fromLatin1(expected[i].name));
        EXPECT_NEAR(block.frame.x(), expected[i].x, 0.01);
        // A stress stage starts from the load of the row before it, so Stress 1 begins at the
        // warm-up's 2 km/h and 1 %. Recovery starts from zero, although Stress 2 ends at 4 km/h.
        EXPECT_EQ(block.fromSpeed, expected[i].fromSpeed);
        EXPECT_EQ(block.fromGrade, expected[i].fromGrade);
        EXPECT_EQ(block.withMETScale, expected[i].withMETScale);
        EXPECT_FALSE(block.gradualBg);
    }
    EXPECT_NEAR(layout.blocks.back().frame.right(), 1000.0, 0.01);
}

TEST(ProtocolLayout, RampErgometerAndLoneStages)
{
    const ProtocolLayout ramp = ProtocolLayout::make(std::nullopt, kPretest, kRecovery, DeviceType::Ergometer,
                                                     {15, 150.0f}, QSizeF(1000, 600));
    const ProtocolLayout::Block& rampBlock = ramp.blocks[2];
    EXPECT_EQ(rampBlock.name, QStringLiteral("RampAuto"));
    // The ramp is given as 15 minutes and 150 W, so it lasts 15 × 60 = 900 s and climbs during all
    // of them.
    EXPECT_EQ(rampBlock.duration, 900.0f);
    EXPECT_EQ(rampBlock.timeToTarget, 900.0f);
    EXPECT_EQ(rampBlock.fromPower, 0.0f);
    EXPECT_EQ(rampBlock.power, 150.0f);
    EXPECT_TRUE(rampBlock.gradualBg);
    // With 1350 s in all, the ramp runs from 222.22 to 888.89, which rounds outward to 222 and
    // 889.
    EXPECT_EQ(rampBlock.frame, rampBlock.frame.toAlignedRect()) << "whole points, outward";
    // On an ergometer −1 says that a block has no speed, the pre-test and recovery blocks
    // included.
    for (const auto& block : ramp.blocks)
        EXPECT_EQ(block.speed, -1.0f) << block.name.toStdString();

    const ProtocolLayout lone = ProtocolLayout::make(ProtocolElements{stage(300, 100.0f)}, {pretest(5, 60)}, {},
                                                     DeviceType::Ergometer, {}, QSizeF(1000, 600));
    EXPECT_TRUE(lone.blocks[1].gradualBg) << "a single stress stage is a ramp";
    EXPECT_TRUE(lone.blocks[0].name.isEmpty()) << "an unknown pre-test phase has no name";
}

TEST(ProtocolLayout, ProtocolOfNoSecondsLaysOutNothing)
{
    const ProtocolLayout layout = ProtocolLayout::make(ProtocolElements{}, {}, {}, DeviceType::Treadmill, {},
                                                       QSizeF(1000, 600));
    // With no seconds to share the width there is no scale. Zero stands for that, and minuteMarks
    // must answer it with an empty list instead of dividing by it.
    EXPECT_EQ(layout.widthPerSecond, 0.0f);
    EXPECT_EQ(layout.zeroSecondX, 0.0f);
    EXPECT_TRUE(ProgressTimeAxis::minuteMarks(1000, 0, layout.widthPerSecond, -1.0f).empty());
}

TEST(ProgressTimeAxis, MinuteMarksCoverTheSecondsThatFit)
{
    const auto marks = ProgressTimeAxis::minuteMarks(1000, 370.37, 1000.0f / 810.0f, 200.0f);
    // Right of second zero there is room for (1000 − 370.37) / 1.2346 = 510 s, so the marks run
    // from 0 to 480 and 540 no longer fits.
    ASSERT_EQ(marks.size(), 9u);
    QStringList texts;
    QList<int> bold;
    QList<int> pale;
    for (const auto& mark : marks) {
        texts << ProgressTimeAxis::minuteText(mark.second);
        if (mark.semibold)
            bold << mark.second;
        if (mark.pale)
            pale << mark.second;
    }
    EXPECT_EQ(texts.first(), QStringLiteral("0:00"));
    EXPECT_EQ(texts.last(), QStringLiteral("8:00"));
    // Each third minute is bold. The test has reached second 200, so 180 keeps its full colour and
    // 240 is the first pale mark.
    EXPECT_EQ(bold, QList<int>({0, 180, 360}));
    EXPECT_EQ(pale.first(), 240) << "minutes the test has not reached yet";
    EXPECT_NEAR(marks[1].x, 370.37 + 60 * 1000.0 / 810.0, 0.01);
    EXPECT_EQ(ProgressTimeAxis::minuteText(754), QStringLiteral("12:34"));
}

TEST(ProgressBarProtocol, ShowsTheProtocolBlocksAndMinuteLabels)
{
    // Qt needs its application object before the first widget, and this test has no fixture to
    // create it.
    test::qtApp();
    UIMainProgressView bar(QRectF(0, 0, 1000, 300), 0.5f);
    bar.letProtocolWith(kStress, kPretest, kRecovery, DeviceType::Treadmill, {});
    ASSERT_EQ(bar.protocolBlocks().size(), 5);
    EXPECT_NEAR(bar.protocolBlocks()[2]->x(), 370, 1);
    // A bar 300 high gives 300 / 24 = 12.5 points a MET; a block without a MET scale holds 0.
    EXPECT_EQ(bar.protocolBlocks()[2]->met1Pix(), 12.5f);
    EXPECT_EQ(bar.protocolBlocks()[0]->met1Pix(), 0.0f);
    EXPECT_EQ(bar.timeLabels().size(), 9);
    EXPECT_TRUE(bar.timeLabels().value(180)->font().weight() > bar.timeLabels().value(60)->font().weight());

    bar.show();
    EXPECT_TRUE(test::saveArtefact(bar.grab().toImage(), QStringLiteral("Protocol")));

    // A shorter protocol afterwards drops the minutes that no longer fit.
    bar.letProtocolWith(ProtocolElements{stage(100, 3.0f)}, {}, {}, DeviceType::Treadmill, {});
    EXPECT_EQ(bar.protocolBlocks().size(), 1);
    // The labels are keyed by their second. The new protocol's 100 s fill the whole bar, so 0 and
    // 60 fit and 120 does not.
    EXPECT_EQ(bar.timeLabels().keys(), QList<int>({0, 60}));
}

} // namespace
} // namespace corvana
