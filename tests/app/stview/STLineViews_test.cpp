// The ST value line views and the ST colour legend.
#include "app/settings/zkStressTestGlobal.h"
#include "app/stview/UISTCellView.h"
#include "app/stview/UISTColorViewController.h"
#include "app/stview/UISTLineView.h"
#include "app/stview/UISTSingleLineView.h"
#include "ecgtools/util/Tolvane.h"

#include "tests/app/stview/STViewFixture.h"

#include <QLabel>

namespace corvana {
namespace {

using test::STViews;

// Adds nothing to the shared fixture; it only gives these tests a suite name of their own.
class LineViews : public STViews
{
};

TEST_F(LineViews, NewLineOpensOnV5WithItsScale)
{
    // The height of 174 doubles as the vertical scale: pixPerST() comes out as 174 pixels per mV.
    UISTLineView line(QRectF(0, 213, 1000, 174), 1.0f);
    EXPECT_EQ(line.stNameLabel()->text(), QStringLiteral("ST (V5)"));
    EXPECT_FLOAT_EQ(line.pixPerST(), 174);
    EXPECT_FALSE(line.singleView()->isHidden());
    // 12 is one past the last lead index and selects all leads. The strip then shrinks to 94
    // pixels around the same centre row, which QRect's integer arithmetic puts at (213 + 386) / 2
    // = 299.
    line.setCurrentLead(12);
    EXPECT_EQ(line.height(), 94);
    EXPECT_EQ(line.geometry().center().y(), QRect(0, 213, 1000, 174).center().y());
    EXPECT_EQ(line.stNameLabel()->text(), QStringLiteral("ST (All)"));
    EXPECT_TRUE(line.singleView()->isHidden());
    // The axis index counts downwards from the top, so 0 is the highest level and 4 the lowest.
    const QStringList axis = {UISTLineView::axisText(0), UISTLineView::axisText(2), UISTLineView::axisText(4)};
    EXPECT_EQ(axis, QStringList({"0.4", "0.0", "-0.4"}));
}

TEST_F(LineViews, AppendedSecondsGrowTheColumnsAndBars)
{
    UISTLineView line(QRectF(0, 0, 1000, 174), 1.0f);
    // The two starts add up: 40 + 60 = 100 is the left edge of the first second's column, and each
    // appended second moves drawedX() on by 4.
    line.setZeroSTstart(40);
    line.setZeroSTValueStart(60);
    line.setWidthPerSecond(4);
    line.appendSTData(STLevels(12, 100));
    EXPECT_FLOAT_EQ(line.drawedX(), 100 + 4) << "starts at the first second's column";
    // Levels go in as microvolts and are kept as millivolts, by lead and then by second: 100
    // becomes 0.1.
    EXPECT_FLOAT_EQ(line.stValuesArray()[3][0], 0.1f);
    line.appendSTData(STLevels(12, -200));
    ASSERT_EQ(line.singleView()->cellViewsArray().size(), 2);
    // The bars belong to V5, the lead the view opens on; index 1 is the second appended, at -200
    // uV.
    const UISTCellView* bar = line.singleView()->cellViewsArray()[1];
    EXPECT_FLOAT_EQ(bar->stValue(), -0.2f);
    EXPECT_EQ(bar->y(), qRound(line.singleView()->middle())) << "a negative bar hangs from the zero line";
    EXPECT_EQ(bar->height(), qRound(0.2 * line.singleView()->pixPerST()));
    EXPECT_EQ(bar->topColor(), zkStressTestGlobal::stToColor(-0.2f));
    EXPECT_EQ(bar->bottomColor(), zkStressTestGlobal::stColor(-0.2f));
    // Rows are 174 / 12 = 14.5 high, so lead 11 in column 1 starts at x 104 and y 11 * 14.5 + 1 =
    // 160.5.
    EXPECT_EQ(line.columnCell(1, 11), QRectF(100 + 4, 11 * 174 / 12.0 + 1, 4, 174 / 12.0));

    // An empty result still leaves twelve lists, one per lead, but removes the bars, so the
    // pointer taken above must not be read from here on.
    line.showExistSTResult({});
    EXPECT_EQ(line.stValuesArray(), QList<QList<float>>(12));
    EXPECT_TRUE(line.singleView()->cellViewsArray().isEmpty());
}

TEST_F(LineViews, NewCellHoldsNoValue)
{
    UISTSingleLineView bars(QRectF(0, 0, 1000, 174), 1.0f);
    // cellFor() makes the cell on first request and hands back the same one afterwards. Until a
    // level arrives it holds kNoValue, which keeps "no measurement" apart from a level of zero.
    UISTCellView* cell = bars.cellFor(0);
    EXPECT_FLOAT_EQ(cell->stValue(), UISTCellView::kNoValue);
    EXPECT_EQ(cell->lead(), 12);
    EXPECT_EQ(bars.cellFor(0), cell);
    bars.refreshST();
    EXPECT_TRUE(bars.cellViewsArray().isEmpty()) << "no series: no cells";
}

TEST_F(LineViews, LegendScalesMatchTheColourFunctions)
{
    UISTColorViewController legend;
    legend.show();
    const QList<UISTColorViewController::Stripe> light = legend.lightStripes();
    // Stripe 0 is 380 nm and stripe 240 is 440 nm, a quarter nanometre per stripe. The assertion
    // stops the test before an index could run past the list.
    ASSERT_EQ(light.size(), 1601);
    EXPECT_EQ(light.first().color, Tolvane::colorWithLight(380));
    EXPECT_EQ(light[240].color, Tolvane::colorWithLight(440));
    const QList<UISTColorViewController::Stripe> st = legend.stStripes();
    ASSERT_GE(st.size(), 1000);
    // Stripes 0.001 mV apart from -0.5 mV put index 200 at -0.5 + 0.2 = -0.3 mV.
    EXPECT_EQ(st[200].color, zkStressTestGlobal::stColor(-0.3f));
    // The global scale is the toolkit's ST colour: 440 nm at -0.3 mV, 530 at 0, 640 at +0.3.
    const struct
    {
        float mv;
        float nm;
    } colours[] = {{-0.3f, 440}, {0.0f, 530}, {0.1f, 599}, {0.3f, 640}};
    // The wavelength is not linear in the level: a straight line from 530 to 640 would give about
    // 567 at 0.1 mV, not 599. Colours are compared per channel within 0.05, since the two scales
    // agree closely but not exactly.
    for (const auto& c : colours) {
        EXPECT_FLOAT_EQ(Tolvane::waveLengthWithST(c.mv), c.nm) << c.mv;
        const QColor scale = zkStressTestGlobal::stColor(c.mv + 0.0005f);
        const QColor toolkit = Tolvane::colorWithST(c.mv);
        EXPECT_NEAR(scale.redF(), toolkit.redF(), 0.05) << c.mv;
        EXPECT_NEAR(scale.greenF(), toolkit.greenF(), 0.05) << c.mv;
        EXPECT_NEAR(scale.blueF(), toolkit.blueF(), 0.05) << c.mv;
    }
    // A level that is not a number gets the wavelength of zero ST.
    EXPECT_FLOAT_EQ(Tolvane::waveLengthWithST(std::nanf("")), 530);
    QStringList texts;
    for (const QLabel* label : legend.labels())
        texts.append(label->text());
    EXPECT_TRUE(texts.contains(QStringLiteral("|\n-0.5")));
    EXPECT_TRUE(texts.contains(QStringLiteral("|\n0.5")));
    EXPECT_TRUE(texts.contains(QStringLiteral("|\n380")));
    savePng(&legend, QStringLiteral("st-colors"));
}

} // namespace
} // namespace corvana
