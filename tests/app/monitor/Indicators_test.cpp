/*
 * Checks the elapsed-time arrow, the sport figure and the predicted-maximum and target heart-rate
 * marks one at a time, with no progress bar driving them. A plain widget of fixed size serves as
 * their parent; the tests supply position, device, rates and status by hand, then read back text,
 * geometry, opacity or frames. Both heart-rate marks get the points per beat and measure their
 * height up from the parent's lower edge. The last test lays all of them out together for a
 * picture.
 */
#include "app/monitor/UIDurationView.h"
#include "app/monitor/UIMaxHRView.h"
#include "app/monitor/UISportImageView.h"
#include "app/monitor/UITargetHRView.h"
#include "app/monitor/ViewLook.h"
#include "ecgtools/controls/UIStandardArrowLabel.h"
#include "ecgtools/util/Tolvane.h"

#include "tests/app/monitor/MonitorFixture.h"

#include <QLabel>

#include <cmath>
#include <limits>

namespace corvana {
namespace {

using test::MonitorTest;

// The indicators on a bar 1000 x 300 at half scale, where one beat per minute is 1.25 points.
class Indicators : public MonitorTest
{
protected:
    // The 300 points of height span 240 beats, so a rate r lies at y = 300 - 1.25 * r.
    static constexpr float kHr1Pix = 300.0f / 240.0f;

    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(MonitorTest::SetUp());
        // The figure's right limit of 925 in the tests below rests on this width.
        bar.resize(1000, 300);
    }
    // An absent value is cleared rather than skipped, so that nothing newTest may have filled in
    // reaches the mark.
    StressTest* testWithTargets(std::optional<qint64> predicted, std::optional<qint64> target)
    {
        StressTest* test = newTest(readyPatient());
        if (predicted)
            test->predMaxHR = *predicted;
        else
            test->predMaxHR.clear();
        if (target)
            test->targetHR = *target;
        else
            test->targetHR.clear();
        return test;
    }

    QWidget bar;
};

TEST_F(Indicators, ElapsedTimeShowsWholeMinutesAndSeconds)
{
    // Fractions are cut, not rounded: 754.9 s is 12 min and 34.9 s, shown as 12:34. Minutes run on
    // past the hour, and a negative or non-finite time reads as zero.
    const std::pair<float, const char*> cases[] = {
        {754.9f, "12:34"}, {0, "00:00"}, {59.99f, "00:59"}, {3600, "60:00"}, {-3, "00:00"},
        {std::numeric_limits<float>::quiet_NaN(), "00:00"}, {std::numeric_limits<float>::infinity(), "00:00"}};
    for (const auto& [seconds, text] : cases)
        EXPECT_EQ(UIDurationView::durationText(seconds), QLatin1String(text)) << seconds;
}

TEST_F(Indicators, ArrowStopsShortOfThePresentSecondInTheColourOfItsStatus)
{
    auto* arrow = new UIDurationView(kHalf, &bar);
    EXPECT_EQ(viewAlpha(arrow), 0.0);
    EXPECT_EQ(arrow->geometry(), QRect(0, -77, 85, 32));
    arrow->moveTo(500, 754.9f, {});
    // QRect::right() is the last pixel inside, so one is added to get the edge, here 485.
    EXPECT_EQ(arrow->geometry().right() + 1, 500 - 15);
    EXPECT_EQ(arrow->textLabel()->text(), QStringLiteral("12:34"));

    // Statuses 0 and 2 share a colour. The 0.3 of status 1 belongs to the background colour alone:
    // the view itself stays at full opacity.
    const std::pair<int64_t, QColor> colours[] = {{0, Tolvane::colorFromHEXString(QStringLiteral("f5ad66"))},
                                                  {2, Tolvane::colorFromHEXString(QStringLiteral("f5ad66"))},
                                                  {1, Tolvane::colorFromHEXString(QStringLiteral("178082"), 0.3f)}};
    for (const auto& [status, colour] : colours) {
        arrow->setStatus(status);
        EXPECT_EQ(viewAlpha(arrow), 1.0);
        EXPECT_EQ(arrow->bgColor(), colour);
    }
    arrow->setStatus(UIDurationView::kHidden);
    EXPECT_EQ(viewAlpha(arrow), 0.0);
}

TEST_F(Indicators, FigureStandsOnTheBarAndStaysInsideIt)
{
    auto* figure = new UISportImageView(kHalf, &bar);
    figure->setDeviceType(1);
    figure->setMyBundle(QStringLiteral("UITopView"));
    ASSERT_EQ(figure->frames().size(), 6);
    EXPECT_EQ(figure->size(), QSize(75, 75));

    // A quarter of the figure's width lies left of the position: 500 - 18.75 gives 481. Near the
    // ends it is held inside the bar, at 1000 - 75 = 925 and at 0.
    const std::pair<float, int> places[] = {{500, 481}, {990, 925}, {5, 0}};
    for (const auto& [x, left] : places) {
        figure->moveTo(x);
        EXPECT_EQ(figure->geometry(), QRect(left, -75, 75, 75)) << x;
    }

    // An equal cache key means the same pixmap, so naming the same device again must keep the
    // loaded frames, while another device must replace them.
    const qint64 runner = figure->frames().first().cacheKey();
    figure->setDeviceType(1);
    EXPECT_EQ(figure->frames().first().cacheKey(), runner);
    figure->setDeviceType(2);
    EXPECT_NE(figure->frames().first().cacheKey(), runner);
    EXPECT_EQ(figure->frames().size(), 6);

    figure->setRunning(true);
    EXPECT_TRUE(figure->animating());
    figure->setRunning(false);
    EXPECT_FALSE(figure->animating());

    // With this bundle the view has no frames, and the picture it already showed has to go with
    // them.
    figure->setMyBundle(QStringLiteral("UILeftView"));
    EXPECT_TRUE(figure->frames().isEmpty());
    EXPECT_TRUE(figure->pixmap().isNull());
}

TEST_F(Indicators, PredictedMaximumMarkLiesAtItsHeightOrStaysWithoutOne)
{
    struct Case
    {
        std::optional<qint64> predicted;
        std::optional<qint64> target;
        const char* tag;
        // Expected centre, 300 - 1.25 * predicted. Zero is no position here: it says that the mark
        // keeps its starting height, as it does when the target is absent or the prediction is
        // zero.
        int centreY;
    };
    // The mark starts at the top without a value; each case starts from a fresh mark.
    const Case cases[] = {
        {180, 153, "Max.Pred 180 bpm", 75},
        {220, 187, "Max.Pred 220 bpm", 25},
        {180, std::nullopt, "Max.Pred -- bpm", 0},
        {0, 153, "Max.Pred -- bpm", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        UIMaxHRView mark(QRectF(0, 0, 1000, 300), kHalf, &bar);
        // Read before a test is bound, as the cases without a value compare against these heights.
        const int lineY = mark.lineView()->geometry().center().y();
        const int labelY = mark.label()->geometry().center().y();
        mark.setHr1Pix(kHr1Pix);
        mark.setCurrentStressTest(testWithTargets(c.predicted, c.target));
        EXPECT_EQ(mark.label()->textLabel()->text(), QLatin1String(c.tag));
        EXPECT_NEAR(mark.lineView()->geometry().center().y(), c.centreY ? c.centreY : lineY, 1);
        EXPECT_NEAR(mark.label()->geometry().center().y(), c.centreY ? c.centreY : labelY, 1);
    }
}

TEST_F(Indicators, TargetMarkIsCentredOnTheTargetHeartRate)
{
    auto* mark = new UITargetHRView(QRectF(1000 - 140, 0, 140, 20), kHalf, &bar);
    mark->setHR1Pix(kHr1Pix);
    mark->setMyBundle(QStringLiteral("UITopView"));
    EXPECT_FALSE(mark->iView()->pixmap().isNull());
    EXPECT_NEAR(mark->valueLabel()->geometry().center().y(), 10, 1);
    EXPECT_EQ(mark->valueLabel()->text(), QStringLiteral("--"));

    mark->setTargetHR(150);
    EXPECT_EQ(mark->valueLabel()->text(), QStringLiteral("150"));
    EXPECT_NEAR(mark->geometry().center().y(), 300 - 150 * kHr1Pix, 1);
    const QRect placed = mark->geometry();
    // Not a number takes the text back to dashes but leaves the mark where 150 put it, centred at
    // 112.5.
    mark->setTargetHR(std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(mark->valueLabel()->text(), QStringLiteral("--"));
    EXPECT_EQ(mark->geometry(), placed);
}

TEST_F(Indicators, LookRightOnABar)
{
    QWidget frame;
    frame.resize(1000, 420);
    auto* strip = new QWidget(&frame);
    strip->setGeometry(0, 110, 1000, 300);
    QPalette colours = strip->palette();
    colours.setColor(QPalette::Window, QColor(0xee, 0xf9, 0xf9));
    strip->setPalette(colours);
    strip->setAutoFillBackground(true);
    auto* mark = new UIMaxHRView(QRectF(0, 0, 1000, 300), kHalf, strip);
    mark->setHr1Pix(kHr1Pix);
    mark->setCurrentStressTest(testWithTargets(165, 140));
    auto* target = new UITargetHRView(QRectF(1000 - 140, 0, 140, 20), kHalf, strip);
    target->setHR1Pix(kHr1Pix);
    target->setMyBundle(QStringLiteral("UITopView"));
    target->setTargetHR(140);
    // The bar's owner lays these above the bar's top edge, in the frame around it.
    auto* figure = new UISportImageView(kHalf, &frame);
    figure->setDeviceType(1);
    figure->setMyBundle(QStringLiteral("UITopView"));
    figure->moveTo(400);
    // moveTo also sets y, to minus the height, which suits a child of the bar. In the frame the
    // bar's top is at 110, so y has to be set again after it.
    figure->move(figure->x(), 110 - figure->height());
    auto* cyclist = new UISportImageView(kHalf, &frame);
    cyclist->setDeviceType(2);
    cyclist->setMyBundle(QStringLiteral("UITopView"));
    cyclist->moveTo(700);
    cyclist->move(cyclist->x(), 110 - cyclist->height());
    auto* arrow = new UIDurationView(kHalf, &frame);
    // A new arrow is fully transparent until it gets a status; without this the picture would lack
    // it.
    arrow->setStatus(0);
    arrow->moveTo(400, 754.9f, {});
    arrow->move(arrow->x(), 20);
    savePicture(frame, "indicators");
}

} // namespace
} // namespace corvana
