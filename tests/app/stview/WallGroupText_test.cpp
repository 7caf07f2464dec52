// The wall-group cells' texts at the window widths of 1366, 1920 and 2560 point screens: each
// text fits its box, no two boxes meet, no trace runs through a text, and the group pull-down
// with its plate stays off the texts of the cell below it. Tall and deep beats stay whole inside
// their cells, below the texts.
#include "app/stview/UISTExtCustomLeadsView.h"
#include "app/stview/UISTTemplateCellView.h"
#include "app/settings/zkStressTestGlobal.h"
#include "ecgtools/realtime/UIECGBackgroundView.h"

#include "tests/app/stview/STViewFixture.h"

#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QPainterPathStroker>

#include <cmath>

namespace corvana {
namespace {

using test::STViews;

// The live screen's wall-group view: the ST host's lower part, 1470 × 373 design units.
constexpr qreal kViewWidth = 1470;
constexpr qreal kViewHeight = 373;
// Paper scale in design units; show() multiplies it by the screen's scale, as it does the view's
// size.
constexpr float kPointsPerMm = 12.42f;
// The two trace colours, matched exactly by tracePixelsIn(). If the cell's inks change, these must
// follow.
const QRgb kTraceInks[] = {qRgb(0x4c, 0x84, 0xe6), qRgb(0x1d, 0x20, 0x23)};

// Leaves out labels that are hidden or have no text, since neither can be cut or overlap anything
// visible.
QList<QLabel*> shownLabels(const UISTTemplateCellView& cell)
{
    QList<QLabel*> shown;
    for (QLabel* label : {cell.nameLabel(), cell.lvlLabel(), cell.lvlValueLabel(), cell.lvlUnitLabel(),
                          cell.slpLabel(), cell.slpValueLabel(), cell.slpUnitLabel()}) {
        if (!label->isHidden() && !label->text().isEmpty())
            shown.append(label);
    }
    return shown;
}

// Counts pixels of exactly a trace ink, so edge pixels blended with the background are not
// counted. The box is clipped to the image first, and one wholly outside it gives 0.
int tracePixelsIn(const QImage& image, const QRect& box)
{
    int found = 0;
    const QRect inside = box & image.rect();
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            for (QRgb ink : kTraceInks)
                found += image.pixel(x, y) == ink;
    return found;
}

// One-second beats at 500 Hz with the R wave in the middle, as the demo's templates have it:
// R and S of the given height in every lead, an ST shift of `stUv` after the S.
STTemplates tallBeats(double rUv, double sUv, double stUv = 0)
{
    STTemplates templates;
    for (int lead = 0; lead < 12; ++lead) {
        STTemplate samples;
        for (int k = 0; k < 500; ++k) {
            // R peaks at sample 250, S at 265 and a fixed T wave of 300 µV at 370. The ST shift is
            // a step from sample 280 on, so templates that differ only in `stUv` are identical
            // before it.
            const double r = rUv * std::exp(-0.5 * std::pow((k - 250) / 6.0, 2));
            const double s = sUv * std::exp(-0.5 * std::pow((k - 265) / 5.0, 2));
            const double t = 300 * std::exp(-0.5 * std::pow((k - 370) / 22.0, 2));
            samples.append(int16_t(std::lround(r + s + t + (k >= 280 ? stUv : 0.0))));
        }
        templates.append(samples);
    }
    return templates;
}

// Runs each test once per screen width, which is the parameter. show() builds a fully fed and laid
// out view, and the tests then only measure it.
class WallGroupText : public STViews, public ::testing::WithParamInterface<int>
{
protected:
    // One-second templates, as the ST library keeps them, with an ST depression and a falling
    // slope: the longest texts the cells show.
    void show(uint32_t unit) { show(unit, beats(500), beats(500, -1250), 100); }

    // Feeds the view in the panel's order: test, positions, levels and slopes, then current
    // templates. The resting beats come from the bound test's reference at 500 Hz. J is placed 20
    // samples after Z, and the last position is in milliseconds.
    void show(uint32_t unit, const STTemplates& resting, const STTemplates& current, int64_t z)
    {
        setSTSettings(0.1f, 0.1f, unit);
        // One factor scales both the view and the paper, so every width shows the same layout and
        // differs by rounding and font size.
        const float s = zkStressTestGlobal::scaleForScreenWidth(GetParam());
        view = std::make_unique<UISTExtCustomLeadsView>(QRectF(0, 0, kViewWidth * s, kViewHeight * s), s);
        view->setPixPermm(kPointsPerMm * s);
        view->setCurrentStressTest(testWithReference(500, resting));
        view->setPosZ(z);
        view->setPosJ(z + 20);
        view->setPosJms(60);
        // -1250 µV reads "-12.50" in mm or "-1.250" in mV, so both the sign and the extra digit
        // take up room.
        view->setShowingSTuvsArray(STLevels(12, -1250));
        view->setShowingSTslopesArray(STSlopes(12, -12.5f));
        view->setShowingTemplatesArray(current);
        view->show();
        settle();
        // Label geometry is read straight after show(), so the layout is brought up to date here.
        for (UISTTemplateCellView* cell : view->cells())
            cell->layoutIfNeeded();
        savePng(view.get(), QStringLiteral("wall-group-%1-unit%2-z%3").arg(GetParam()).arg(unit).arg(z));
    }
    // Replaced by every show(), which destroys the earlier view; cell and label pointers taken
    // before a call must not be used after it.
    std::unique_ptr<UISTExtCustomLeadsView> view;
};

TEST_P(WallGroupText, EveryTextFitsItsBoxAndNoTwoMeet)
{
    // 2 is mm and 3 is mV. Both are tried because the value and unit texts differ in length.
    for (const uint32_t unit : {2u, 3u}) {
        SCOPED_TRACE(unit);
        show(unit);
        for (const UISTTemplateCellView* cell : view->cells()) {
            const QList<QLabel*> labels = shownLabels(*cell);
            // Name, level and slope must all be showing, three labels for each of the two rows and
            // one for the name. A missing label would otherwise pass unmeasured.
            ASSERT_EQ(labels.size(), 7) << cell->leadName().toStdString();
            for (int i = 0; i < labels.size(); ++i) {
                const QLabel* label = labels[i];
                const std::string text = cell->leadName().toStdString() + " " + label->text().toStdString();
                const QFontMetrics metrics(label->font());
                // Measures the text in the label's own font, because a box that is too small cuts
                // the text without changing the label's geometry.
                EXPECT_LE(metrics.horizontalAdvance(label->text()), label->width()) << text << " is cut";
                EXPECT_LE(metrics.height(), label->height()) << text << " is cut";
                EXPECT_TRUE(cell->rect().contains(label->geometry())) << text;
                // Starting at i + 1 compares each pair once and never a label with itself.
                for (int j = i + 1; j < labels.size(); ++j)
                    EXPECT_FALSE(label->geometry().intersects(labels[j]->geometry()))
                        << text << " meets " << labels[j]->text().toStdString();
            }
            // A right-aligned value must not run into its caption's text.
            for (const auto& [caption, value] : {std::pair(cell->lvlLabel(), cell->lvlValueLabel()),
                                                 std::pair(cell->slpLabel(), cell->slpValueLabel())}) {
                const int captionEnd = caption->x() + QFontMetrics(caption->font()).horizontalAdvance(caption->text());
                // A right-aligned text starts at the box's right edge minus its own width. The
                // strict comparison below asks for at least one point between caption and value.
                const int valueStart =
                    value->geometry().right() + 1 - QFontMetrics(value->font()).horizontalAdvance(value->text());
                EXPECT_LT(captionEnd, valueStart) << caption->text().toStdString() << value->text().toStdString();
            }
        }
    }
}

TEST_P(WallGroupText, NoTraceRunsThroughATextAndThePullDownKeepsOff)
{
    show(2);
    for (UISTTemplateCellView* cell : view->cells()) {
        // With no shift the current trace is not drawn, and the check for traces under the texts
        // would cover the resting one alone.
        ASSERT_TRUE(cell->drawing().currentShift.has_value());
        const QImage image = cell->grab().toImage().convertToFormat(QImage::Format_RGB32);
        // Guards the zero counts below: were the inks not found anywhere, every text would seem
        // free of traces.
        ASSERT_GT(tracePixelsIn(image, image.rect()), 0) << "the traces are drawn";
        for (const QLabel* label : shownLabels(*cell)) {
            const std::string text = cell->leadName().toStdString() + " " + label->text().toStdString();
            EXPECT_EQ(tracePixelsIn(image, label->geometry()), 0) << "a trace runs through " << text;
            // Moves the text's box from cell to view coordinates, the system in which the geometry
            // of the view's direct children is given.
            const QRect onView(cell->mapTo(view.get(), label->geometry().topLeft()), label->size());
            for (const QWidget* other : view->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
                // Cells and the paper are meant to share the texts' area. Any other direct child,
                // such as the group pull-down or its plate, must keep off, including off the cell
                // below it.
                if (dynamic_cast<const UISTTemplateCellView*>(other) || dynamic_cast<const UIECGBackgroundView*>(other))
                    continue;
                EXPECT_FALSE(other->geometry().intersects(onView))
                    << other->metaObject()->className() << " lies over " << text;
            }
        }
    }
}

// R waves ran up through "LVL" and "SLP" and deep S waves were cut at the cells' bottom.
TEST_P(WallGroupText, TallAndDeepBeatsStayWholeBelowTheTexts)
{
    // Heights in microvolts; `st` goes into the current beats only, so the resting and current
    // traces part after the S wave.
    struct Beat
    {
        double r;
        double s;
        double st;
    };
    // The last beat spans roughly 4200 µV from R to S. At 10 mm/mV that is 42 mm, or about 522
    // design points, more than the whole view's height of 373.
    for (const Beat beat : {Beat{800, -300, -100}, Beat{1800, -700, -200}, Beat{2600, -1600, -300}}) {
        SCOPED_TRACE(beat.r);
        // Z at 240 comes before the ST step at 280, so both traces have the same value there and
        // need no shift to meet. J + 60 ms falls on sample 290, inside the shifted part.
        show(2, tallBeats(beat.r, beat.s), tallBeats(beat.r, beat.s, beat.st), 240);
        const int space = qRound(30 * zkStressTestGlobal::scaleForScreenWidth(GetParam()));
        // The paper is the view less a margin of 30 design units on each side, scaled and rounded
        // to whole points.
        const QRect grid = view->rect().adjusted(space, space, -space, -space);
        for (UISTTemplateCellView* cell : view->cells()) {
            const std::string lead = cell->leadName().toStdString();
            const QRect frame(cell->pos(), cell->size());
            EXPECT_TRUE(grid.contains(frame)) << lead << " at " << frame.top() << ".." << frame.bottom() << ", "
                                              << frame.left() << ".." << frame.right() << " leaves the paper "
                                              << grid.top() << ".." << grid.bottom() << ", " << grid.left() << ".."
                                              << grid.right();
            QPainterPathStroker stroker;
            // Widens each trace to 3 points, 1.5 on either side of its path, so that the thickness
            // of the line counts and not just its centre.
            stroker.setWidth(3);
            const UISTTemplateCellView::Traces traces = cell->traces();
            // An empty path has nothing that could leave the cell or touch a text, so the checks
            // below would pass without testing the current trace.
            ASSERT_FALSE(traces.current.isEmpty()) << lead;
            // Adding painter paths gives their union, so one shape covers both traces and the
            // marks.
            const QPainterPath drawn =
                stroker.createStroke(traces.resting) + stroker.createStroke(traces.current) + traces.marks;
            EXPECT_TRUE(QRectF(cell->rect()).contains(drawn.boundingRect()))
                << lead << " traces reach " << drawn.boundingRect().top() << ".." << drawn.boundingRect().bottom()
                << " in a cell " << cell->height() << " high";
            // Compares shapes instead of pixel colours, so a trace that only grazes a text's box
            // is caught even where its edge is blended.
            for (const QLabel* label : shownLabels(*cell))
                EXPECT_FALSE(drawn.intersects(QRectF(label->geometry())))
                    << "a trace runs through " << lead << " " << label->text().toStdString();
        }
    }
}

// The widths are passed to scaleForScreenWidth(), so another screen can be covered by adding its
// width here.
INSTANTIATE_TEST_SUITE_P(Screens, WallGroupText, ::testing::Values(1366, 1920, 2560));

} // namespace
} // namespace corvana
