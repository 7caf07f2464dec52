// The ST trend strips under the progress bar: tick labels, bands, the one-lead curve and grid.
#include "app/settings/zkStressTestGlobal.h"
#include "app/stview/STColorScale.h"
#include "app/stview/UIST2AllView.h"
#include "app/stview/UIST2ImageView.h"
#include "app/stview/UIST2LeadView.h"
#include "app/stview/UISTLeadInAllView.h"

#include "tests/app/stview/STViewFixture.h"

#include <QLabel>

namespace corvana {
namespace {

using test::STViews;

// Collects the label texts in list order, so one comparison covers wording, count and order.
QStringList texts(const QList<QLabel*>& labels)
{
    QStringList all;
    for (const QLabel* label : labels)
        all.append(label->text());
    return all;
}

class Strips : public STViews
{
protected:
    // The same values for each of the twelve leads; an empty list gives twelve empty leads.
    static QList<QList<float>> series(std::initializer_list<float> uvs)
    {
        return QList<QList<float>>(12, QList<float>(uvs));
    }
};

TEST_F(Strips, TickLabelsByUnit)
{
    // 10 mm stand for 1 mV, so 5.0 mm and 0.5 mV name the same level. The one-lead strip has a 0.0
    // label that the all-leads strip lacks.
    const struct
    {
        uint32_t unit;
        QStringList all;
        QStringList one;
        const char* unitText;
    } cases[] = {
        {2, {"5.0", "3.0", "1.0", "-1.0", "-3.0", "-5.0"}, {"5.0", "3.0", "1.0", "0.0", "-1.0", "-3.0", "-5.0"}, "mm"},
        {3, {"0.5", "0.3", "0.1", "-0.1", "-0.3", "-0.5"}, {"0.5", "0.3", "0.1", "0.0", "-0.1", "-0.3", "-0.5"}, "mV"},
    };
    UIST2AllView all(QRectF(0, 0, 4737, 174), 1.0f);
    UIST2LeadView one(QRectF(0, 0, 4737, 174), 1.0f);
    for (const auto& c : cases) {
        // The unit is a global setting and both strips already exist, so they must be told to
        // reload before their labels follow it.
        setSTSettings(0.1f, 0.1f, c.unit);
        all.reloadUnitSettings();
        one.reloadUnitSettings();
        EXPECT_EQ(texts(all.labelsArray()), c.all);
        EXPECT_EQ(texts(one.labelsArray()), c.one);
        EXPECT_EQ(all.unitLabel()->text(), QString::fromLatin1(c.unitText));
    }
    // Each label is centred on its level: the legend bar runs from y 58 to 152.
    EXPECT_EQ(all.labelsArray()[0]->y(), qRound(58 + 47 - 94 * 0.5 - 8));
    // Index 3 is the 0.0 label; the plot starts at 27 and its middle is 66 below, so the label
    // starts at 85.
    EXPECT_EQ(one.labelsArray()[3]->y(), 27 + 66 - 8);
}

TEST_F(Strips, ZeroSTstartPlacesLegendBandsAndLabels)
{
    UIST2AllView all(QRectF(0, 0, 4737, 174), 1.0f);
    all.setZeroSTstart(120);
    EXPECT_EQ(all.unitImageView()->x(), 120 - 6 - 2);
    EXPECT_EQ(all.nameLabel()->x(), 120);
    // Band 5 lies 40 below the first, 8 per lead, and is 6 high. Twelve such bands take 11 * 8 + 6
    // = 94 pixels, the height of the legend bar.
    EXPECT_EQ(all.leadsArray()[5]->geometry(), QRect(120, 58 + 40, 4737 - 120, 6));
    EXPECT_EQ(all.labelsArray()[0]->width(), 120 - 14);

    UIST2LeadView one(QRectF(0, 0, 4737, 174), 1.0f);
    one.setZeroSTstart(120);
    // The plot takes all the width right of the zero point. Its height of 132 stands for 1 mV,
    // which puts zero at 66.
    EXPECT_EQ(one.mainSTView()->geometry(), QRect(120, 27, 4737 - 120, 132));
    EXPECT_EQ(one.unitImageView()->x(), 120 - 6);
    EXPECT_EQ(one.labelsArray()[0]->width(), 120 - 12);
}

TEST_F(Strips, BandColoursEverySecondByItsLevel)
{
    UISTLeadInAllView band(QRectF(0, 0, 1000, 6));
    band.setZeroRunningStart(300);
    // Band levels are in microvolts and become millivolts only when a colour is looked up: 300
    // gives stColor(0.3).
    band.setStsArray({-300, 0, 300});
    EXPECT_FALSE(band.drawing().visible) << "no width per second yet";
    band.setWidthPerSecond(2);
    band.setPretestSTsArray({100, 200});
    const UISTLeadInAllView::Drawing drawing = band.drawing();
    ASSERT_TRUE(drawing.visible);
    // Exercise runs right from 300, 3 seconds * 2 pixels = 6 wide. Pre-test seconds end where it
    // begins, so two of them start at 300 - 4 = 296.
    EXPECT_EQ(drawing.exercise.rect, QRectF(300, 0, 6, 6));
    EXPECT_EQ(drawing.pretest.rect, QRectF(296, 0, 4, 6));
    ASSERT_EQ(drawing.exercise.stops.size(), 3);
    // Each colour stop sits at the start of its second, as a fraction of the whole: second 1 of 3
    // is at 1/3.
    EXPECT_DOUBLE_EQ(drawing.exercise.stops[1].first, 1.0 / 3);
    EXPECT_EQ(drawing.exercise.stops[2].second, zkStressTestGlobal::stColor(0.3f));
    EXPECT_EQ(drawing.pretest.stops[0].second, zkStressTestGlobal::stColor(0.1f));

    band.setStsArray({});
    EXPECT_FALSE(band.drawing().visible) << "pre-test seconds alone draw nothing in a band";
}

TEST_F(Strips, AllLeadsStripFeedsItsBands)
{
    UIST2AllView all(QRectF(0, 0, 4737, 174), 1.0f);
    all.setWidthPerSecond(2);
    // One level per lead for a single second; band 1 takes the 20 and, from the next call, the 5.
    all.appendSTData(STLevels({-10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 120}));
    all.appendSTData(STLevels(12, 5));
    EXPECT_EQ(all.leadsArray()[1]->stsArray(), QList<float>({20, 5}));
    EXPECT_FLOAT_EQ(all.leadsArray()[7]->widthPerSecond(), 2);
    // Empty results clear the bands even though no lead has a list in them.
    all.showExistSTResult({});
    all.showPretestSTResult({});
    for (const UISTLeadInAllView* band : all.leadsArray())
        EXPECT_TRUE(band->stsArray().isEmpty());
}

TEST_F(Strips, OneLeadCurveClosesOnTheZeroLine)
{
    UIST2ImageView plot(QRectF(0, 0, 1000, 132));
    plot.setZeroRunningStart(100);
    plot.setWidthPerSecond(2);
    // Unlike the bands, this plot takes its levels in millivolts.
    plot.setStsArray({0.25f});
    QPainterPath path = plot.curvePath();
    ASSERT_EQ(path.elementCount(), 4);
    // 0.25 mV is 0.25 * 132 = 33 pixels above the zero line at 66. The path then drops to that
    // line at the end of the second, x 102, and follows it back to the start at 100.
    EXPECT_EQ(QPointF(path.elementAt(0)), QPointF(100, 66 - 0.25 * 132));
    EXPECT_EQ(QPointF(path.elementAt(1)), QPointF(102, 66));
    EXPECT_EQ(QPointF(path.elementAt(2)), QPointF(100, 66));

    // +0.5 mV on the top edge, -0.5 mV on the bottom, +0.6 mV above the plot.
    plot.setStsArray({0.5f, -0.5f, 0.6f});
    path = plot.curvePath();
    EXPECT_DOUBLE_EQ(path.elementAt(0).y, 0);
    EXPECT_DOUBLE_EQ(path.elementAt(1).y, 132);
    EXPECT_LT(path.elementAt(2).y, 0);

    // Pre-test seconds alone: the curve, without closing legs.
    plot.setStsArray({});
    // Two pre-test seconds start at 100 - 2 * 2 = 96. Here they do draw, whereas a band shows
    // nothing without exercise seconds.
    plot.setPretestSTsArray({0.1f, 0.2f});
    path = plot.curvePath();
    ASSERT_EQ(path.elementCount(), 2);
    EXPECT_DOUBLE_EQ(path.elementAt(0).x, 96);
}

TEST_F(Strips, OneLeadStripKeepsEveryLead)
{
    UIST2LeadView one(QRectF(0, 0, 4737, 174), 1.0f);
    EXPECT_EQ(one.nameLabel()->text(), QStringLiteral("ST (V5)"));
    QList<QList<float>> stored = series({});
    stored[10] = {100, 200};
    stored[2] = {-300};
    // The strip holds microvolts for all twelve leads and passes only the current one to the plot,
    // in millivolts. Leads may differ in length: V5 has two seconds here, III one and the rest
    // none.
    one.showExistSTResult(stored);
    one.appendSTData(STLevels(12, 50));
    EXPECT_EQ(one.mainSTView()->stsArray(), QList<float>({0.1f, 0.2f, 0.05f}));
    // Changing the lead refills the plot from the kept values. The second appended while V5 was
    // showing is there for III as well, and going back to V5 loses nothing.
    one.setCurrentLead(2);
    EXPECT_EQ(one.nameLabel()->text(), QStringLiteral("ST (III)"));
    EXPECT_EQ(one.mainSTView()->stsArray(), QList<float>({-0.3f, 0.05f}));
    one.setCurrentLead(10);
    EXPECT_EQ(one.mainSTView()->stsArray(), QList<float>({0.1f, 0.2f, 0.05f}));
    one.showPretestSTResult({});
    EXPECT_TRUE(one.mainSTView()->pretestSTsArray().isEmpty());
}

TEST_F(Strips, GridAndMinuteLines)
{
    UIST2LeadView one(QRectF(0, 0, 1000, 174), 1.0f);
    one.setZeroSTstart(100);
    EXPECT_TRUE(one.minuteLines().isEmpty()) << "no width per second";
    // The running start counts from the zero point, not from the strip's edge: the first line is
    // at 100 + 200 = 300. A minute is 60 * 2 = 120 pixels, so the last line falls at 900, as 1020
    // would pass the right edge.
    one.setZeroRunningStart(200);
    one.setWidthPerSecond(2);
    QList<qreal> xs;
    for (const QLineF& line : one.minuteLines())
        xs.append(line.x1());
    EXPECT_EQ(xs.mid(0, 3), QList<qreal>({300, 420, 540}));
    EXPECT_LE(xs.last(), 1000);
    EXPECT_EQ(one.gridLines().size(), 6);
    // The zero line is kept apart from the six grid lines and starts at the zero point rather than
    // at the strip's edge.
    EXPECT_EQ(one.zeroLine(), QLineF(100, 27 + 66, 1000, 27 + 66));
}

TEST_F(Strips, ColourScaleIsTheGlobalOne)
{
    const QImage scale = STColorScale::image(1, 100);
    // Each row takes the level at its middle: row 0 of 100 is 0.5 - 0.005 = 0.495 mV. With an even
    // number of rows none is exactly zero; row 50 is -0.005.
    EXPECT_EQ(scale.pixelColor(0, 0), zkStressTestGlobal::stColor(0.495f));
    EXPECT_EQ(scale.pixelColor(0, 99), zkStressTestGlobal::stColor(-0.495f));
    EXPECT_NEAR(STColorScale::levelAtRow(50, 100), -0.005f, 1e-6);
    EXPECT_EQ(scale.pixelColor(0, 50), zkStressTestGlobal::stColor(STColorScale::levelAtRow(50, 100)));
}

TEST_F(Strips, RenderedWithARecordedTest)
{
    UIST2AllView all(QRectF(0, 0, 1600, 174), 1.0f);
    UIST2LeadView one(QRectF(0, 0, 1600, 174), 1.0f);
    // Twelve lists from the start, since the loop appends to them by lead index.
    QList<QList<float>> exercise(12);
    QList<QList<float>> pretest(12);
    for (int lead = 0; lead < 12; ++lead) {
        // The sine ripples by 40 uV around a slope that steepens with the lead: lead 0 stays
        // level, lead 11 sinks by nearly 330 uV.
        for (int second = 0; second < 600; ++second)
            exercise[lead].append(float(-(lead * 30) * second / 600.0 + 40 * std::sin(second / 40.0)));
        for (int second = 0; second < 120; ++second)
            pretest[lead].append(float(20 * std::sin(second / 20.0)));
    }
    all.setZeroSTstart(120);
    one.setZeroSTstart(120);
    // 120 pre-test seconds at 2 pixels fill the 240 pixels before the running start exactly, and
    // 600 exercise seconds end at 120 + 240 + 1200 = 1560, inside the width of 1600.
    all.setZeroRunningStart(240);
    one.setZeroRunningStart(240);
    all.setWidthPerSecond(2);
    one.setWidthPerSecond(2);
    all.showExistSTResult(exercise);
    one.showExistSTResult(exercise);
    all.showPretestSTResult(pretest);
    one.showPretestSTResult(pretest);
    // grab() paints the widget without a visible window, so this runs the strip's drawing code on
    // the full series.
    EXPECT_FALSE(all.grab().isNull());
    savePng(&all, QStringLiteral("st-strip-all"));
    savePng(&one, QStringLiteral("st-strip-lead"));
}

} // namespace
} // namespace corvana
