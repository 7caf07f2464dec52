// The ST cell: level and slope texts and colours, the marks, and Z indexes that miss a template.
#include "app/stview/UISTTemplateCellView.h"

#include "tests/app/stview/STViewFixture.h"
#include "tests/support/LogWatch.h"

#include <QLabel>

namespace corvana {
namespace {

using test::STViews;

// Exercises one ST cell on its own, without the panel, by setting its inputs and comparing label
// texts, label colours and the geometry that drawing() reports. Levels enter in microvolts and are
// shown in mV or mm, and a row changes colour when its value leaves the normal range. The drawing
// tests need a resting and a current template plus Z, the sample at which the two traces are made
// to meet. Colours are compared as six hex digits, which colorOf() takes from a label's palette.
QString colorOf(const QLabel* label)
{
    // QColor::name() gives "#rrggbb"; dropping the first character leaves the form used in the
    // tables of cases.
    return label->palette().color(QPalette::WindowText).name().mid(1);
}

// Holds a cell of 436 by 294.75 at scale one, the size the grid gives its cells. GoogleTest builds
// the fixture anew for each test, so no cell state carries over.
class Cell : public STViews
{
protected:
    Cell()
        : cell(QRectF(0, 0, 436, 294.75), 1.0f)
    {
    }
    UISTTemplateCellView cell;
};

// One level with its expected texts and colour. Unit 3 shows mV with three decimals and unit 2
// shows mm with two, at 10 mm/mV: -150 µV reads "-0.150" or "-1.50".
struct LevelCase
{
    int16_t uv;
    uint32_t unit;
    const char* text;
    const char* unitText;
    const char* color;
};

class CellLevel : public Cell, public ::testing::WithParamInterface<LevelCase>
{
};

TEST_P(CellLevel, TextUnitAndColour)
{
    const LevelCase c = GetParam();
    // The unit and the thresholds of 0.1 mV are set before the level, so the level is shown under
    // this case's settings.
    setSTSettings(0.1f, 0.1f, c.unit);
    cell.setShowingSTuv(c.uv);
    EXPECT_EQ(cell.lvlValueLabel()->text(), QString::fromLatin1(c.text));
    EXPECT_EQ(cell.lvlUnitLabel()->text(), QString::fromLatin1(c.unitText));
    for (const QLabel* label : {cell.lvlLabel(), cell.lvlValueLabel(), cell.lvlUnitLabel()})
        EXPECT_EQ(colorOf(label), QString::fromLatin1(c.color));
    EXPECT_FALSE(cell.lvlValueLabel()->isHidden());
}

// The threshold itself still counts as normal, in both directions: 100 and -100 keep the normal
// colour, 101 and -101 change it.
INSTANTIATE_TEST_SUITE_P(Levels, CellLevel,
                         ::testing::Values(LevelCase{-150, 3, "-0.150", "mV", "ec6075"},
                                           LevelCase{-150, 2, "-1.50", "mm", "ec6075"},
                                           LevelCase{100, 3, "0.100", "mV", "294559"},  // at the threshold
                                           LevelCase{101, 3, "0.101", "mV", "ec6075"},
                                           LevelCase{-100, 2, "-1.00", "mm", "294559"},
                                           LevelCase{-101, 3, "-0.101", "mV", "ec6075"}));

TEST_F(Cell, NegativeSlopeAloneTurnsTheSlopeRow)
{
    const struct
    {
        float slope;
        const char* text;
        const char* color;
    } cases[] = {{0.0f, "0.000", "294559"}, {-0.001f, "-0.001", "ec6075"}, {0.25f, "0.250", "294559"}};
    // A level of 0 is well inside the threshold, so a colour change in the level row could come
    // only from the slope.
    cell.setShowingSTuv(0);
    for (const auto& c : cases) {
        cell.setShowingSTslope(c.slope);
        EXPECT_EQ(cell.slpValueLabel()->text(), QString::fromLatin1(c.text));
        EXPECT_EQ(colorOf(cell.slpValueLabel()), QString::fromLatin1(c.color)) << c.slope;
        EXPECT_EQ(colorOf(cell.lvlValueLabel()), QStringLiteral("294559")) << "the level keeps its colour";
    }
}

TEST_F(Cell, JmsMarkByRate)
{
    const struct
    {
        float rate;
        // The J+ms sample is J plus the milliseconds turned into samples, with the fraction
        // dropped. At 500 Hz, 120 + 60 * 500 / 1000 = 150; at 460 Hz the offset is 27.6, which
        // gives 147 and not 148.
        int16_t index;
    } cases[] = {{500.0f, 150}, {460.0f, 147}};
    const STTemplates beats = STViews::beats();
    cell.setStaticTemplatesArray(beats[0]);
    cell.setShowingTemplatesArray(beats[1]);
    cell.setPosJ(120);
    cell.setPosJms(60);
    for (const auto& c : cases) {
        cell.setRateECG(c.rate);
        cell.setPosZ(100);
        const UISTTemplateCellView::Drawing drawing = cell.drawing();
        ASSERT_EQ(drawing.marks.size(), 3);
        EXPECT_FLOAT_EQ(drawing.marks[2], drawing.x0 + c.index * drawing.pointsPerSample) << c.rate;
        // Z, J then J+ms, each at its sample.
        EXPECT_FLOAT_EQ(drawing.marks[0], drawing.x0 + 100 * drawing.pointsPerSample);
        EXPECT_FLOAT_EQ(drawing.marks[1], drawing.x0 + 120 * drawing.pointsPerSample);
    }
}

TEST_F(Cell, CurrentTraceMeetsTheRestingOneAtZ)
{
    const STTemplates rest = STViews::beats();
    const STTemplates current = STViews::beats(300, -150);
    cell.setStaticTemplatesArray(rest[10]);
    cell.setShowingTemplatesArray(current[10]);
    cell.setPosZ(200);
    const UISTTemplateCellView::Drawing drawing = cell.drawing();
    ASSERT_TRUE(drawing.currentShift);
    // The shift is the difference in microvolts at Z, turned into points with 11 points/mm and 10
    // mm/mV. A difference of -150 would give -16.5 points.
    EXPECT_FLOAT_EQ(*drawing.currentShift, float(current[10][200] - rest[10][200]) * 11 * 10 / 1000);
    // 300 samples at 11 points/mm, 25 mm/s, 500/s: 165 points wide, centred.
    EXPECT_FLOAT_EQ(drawing.x0, (436.0f - 165.0f) / 2);
}

TEST_F(Cell, ZIndexOutsideEitherTemplateDrawsTheRestingTraceOnly)
{
    const STTemplates beats = STViews::beats();
    // Z has to be a valid index in both templates. With 300 samples the last valid index is 299,
    // and in the third case 250 fits the current template but not the resting one of 200.
    const struct
    {
        const char* why;
        int restLength;
        int currentLength;
        int16_t z;
    } cases[] = {
        {"at the current template's length", 300, 300, 300},
        {"negative", 300, 300, -1},
        {"inside the current, past the resting template", 200, 300, 250},
    };
    for (const auto& c : cases) {
        cell.setStaticTemplatesArray(beats[0].mid(0, c.restLength));
        cell.setShowingTemplatesArray(beats[1].mid(0, c.currentLength));
        cell.setPosZ(c.z);
        // J lies inside both templates in every case, so the missing marks are due to Z alone.
        cell.setPosJ(120);
        const UISTTemplateCellView::Drawing drawing = cell.drawing();
        EXPECT_TRUE(drawing.visible) << c.why;
        EXPECT_TRUE(drawing.zOutside) << c.why;
        EXPECT_FALSE(drawing.currentShift) << c.why;
        EXPECT_TRUE(drawing.marks.isEmpty()) << c.why;
        // The watch starts after drawing() has been read, so the line it sees must come from the
        // painting that grab() triggers.
        test::LogWatch log(QString::fromLatin1(UISTTemplateCellView::kArrayOutLog));
        cell.grab();
        EXPECT_TRUE(log.seen()) << c.why;
    }
}

TEST_F(Cell, ZAtTheFirstSampleAlignsWithoutAMark)
{
    const STTemplates beats = STViews::beats();
    cell.setStaticTemplatesArray(beats[0]);
    cell.setShowingTemplatesArray(beats[1]);
    // Index 0 is a valid sample to align on, so the current trace is still drawn, but it gets no
    // mark of its own.
    cell.setPosZ(0);
    cell.setPosJ(120);
    const UISTTemplateCellView::Drawing drawing = cell.drawing();
    ASSERT_TRUE(drawing.currentShift);
    EXPECT_EQ(drawing.marks.size(), 1) << "J only";
}

TEST_F(Cell, RateZeroBlanksTheValuesAndHidesTheLabels)
{
    cell.setStaticTemplatesArray(STViews::beats()[0]);
    cell.setShowingSTuv(50);
    cell.setShowingSTslope(0.1f);
    // Lays the cell out first, so that the name label is known to be showing before the rate drops
    // to zero.
    cell.layoutIfNeeded();
    EXPECT_FALSE(cell.nameLabel()->isHidden());
    cell.setRateECG(0);
    EXPECT_EQ(cell.lvlValueLabel()->text(), QString());
    EXPECT_EQ(cell.slpValueLabel()->text(), QString());
    // The texts go blank as soon as the rate is set, but the labels are checked for being hidden
    // only after settling.
    settle();
    EXPECT_FALSE(cell.drawing().visible);
    for (const QLabel* label : {cell.nameLabel(), cell.lvlLabel(), cell.slpUnitLabel()})
        EXPECT_TRUE(label->isHidden());
}

TEST_F(Cell, DrawingPlacesTheRowsAtTheTemplateEnds)
{
    cell.setStaticTemplatesArray(STViews::beats()[0]);
    cell.layoutIfNeeded();
    const UISTTemplateCellView::Drawing drawing = cell.drawing();
    EXPECT_EQ(cell.nameLabel()->x(), qRound(drawing.x0));
    // QRect::right() is left + width - 1, so adding 1 gives the true right edge to compare with
    // the end of the trace.
    EXPECT_EQ(cell.lvlUnitLabel()->geometry().right() + 1, qRound(drawing.x1));
    EXPECT_EQ(cell.slpUnitLabel()->x(), cell.lvlUnitLabel()->x());
}

} // namespace
} // namespace corvana
