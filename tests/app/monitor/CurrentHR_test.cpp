#include "app/monitor/UICurrentHRView.h"
#include "app/monitor/UILeftUnitView.h"
#include "tests/app/monitor/ProgressTestSupport.h"

#include <QLabel>

#include <gtest/gtest.h>

namespace corvana {
namespace {

class CurrentHR : public test::ProgressBar
{
};

TEST_F(CurrentHR, LineAtTheRateWithItsShareOfThePredictedMaximum)
{
    UICurrentHRView view(QRectF(0, 0, 1000, 600), 1.0f);
    view.setHr1Pix(2.5f);
    const struct
    {
        int64_t predicted;
        int64_t rate;
        const char* tag;
        qreal lineY;
    } cases[] = {
        {180, 150, "83%", 600 - 375},
        {180, 0, "0%", 600},
        {0, 150, "--%", 600 - 375}, // no predicted maximum: no share, not "inf%"
    };
    for (const auto& c : cases) {
        test->predMaxHR = c.predicted;
        view.setCurrentStressTest(test);
        EXPECT_TRUE(view.isHidden()) << "hidden until a rate arrives";
        view.setShowingHR(c.rate);
        EXPECT_FALSE(view.isHidden());
        EXPECT_EQ(view.tagText(), QString::fromLatin1(c.tag));
        EXPECT_DOUBLE_EQ(view.lineY(), c.lineY);
    }
}

TEST_F(CurrentHR, BarShowsTheNewestOrTheHighestRate)
{
    test->predMaxHR = 180;
    bar->setCurrentStressTest(test);
    for (const bool atCurrent : {true, false}) {
        host.atCurrentHR = atCurrent;
        bar->appendHR(140, 98, {}, 0, 0, 0, 0);
        bar->appendHR(120, 98, {}, 0, 0, 0, 0);
        EXPECT_EQ(bar->currentHRView()->showingHR(), atCurrent ? 120 : 140);
    }
}

TEST(LeftUnitView, LabelsTheRateScaleFromTheTop)
{
    test::qtApp();
    UILeftUnitView column(QRectF(0, 0, 48, 806), 1.0f);
    const QList<QLabel*>& labels = column.labelsArray();
    ASSERT_EQ(labels.size(), 13);
    EXPECT_EQ(labels[0]->text(), QStringLiteral("mmHg\nbpm"));
    EXPECT_EQ(labels[1]->text(), QStringLiteral("220"));
    EXPECT_EQ(labels[12]->text(), QStringLiteral("0"));
    EXPECT_NEAR(labels[12]->geometry().center().y(), 163 + 602.0, 1.0);
    EXPECT_LT(labels[1]->y(), labels[2]->y());
}

} // namespace
} // namespace corvana
