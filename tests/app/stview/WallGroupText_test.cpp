// The wall-group cells' texts at the window widths of 1366, 1920 and 2560 point screens: each
// text fits its box, no two boxes meet, no trace runs through a text, and the group pull-down
// with its plate stays off the texts of the cell below it.
#include "app/stview/UISTExtCustomLeadsView.h"
#include "app/stview/UISTTemplateCellView.h"
#include "app/settings/zkStressTestGlobal.h"
#include "ecgtools/realtime/UIECGBackgroundView.h"

#include "tests/app/stview/STViewFixture.h"

#include <QFontMetrics>
#include <QImage>
#include <QLabel>

namespace corvana {
namespace {

using test::STViews;

// The live screen's wall-group view: the ST host's lower part, 1470 × 373 design units.
constexpr qreal kViewWidth = 1470;
constexpr qreal kViewHeight = 373;
constexpr float kPointsPerMm = 12.42f;
const QRgb kTraceInks[] = {qRgb(0x4c, 0x84, 0xe6), qRgb(0x1d, 0x20, 0x23)};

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

class WallGroupText : public STViews, public ::testing::WithParamInterface<int>
{
protected:
    void show(uint32_t unit)
    {
        setSTSettings(0.1f, 0.1f, unit);
        const float s = zkStressTestGlobal::scaleForScreenWidth(GetParam());
        view = std::make_unique<UISTExtCustomLeadsView>(QRectF(0, 0, kViewWidth * s, kViewHeight * s), s);
        view->setPixPermm(kPointsPerMm * s);
        // One-second templates, as the ST library keeps them, with an ST depression and a
        // falling slope: the longest texts the cells show.
        view->setCurrentStressTest(testWithReference(500, beats(500)));
        view->setPosZ(100);
        view->setPosJ(120);
        view->setPosJms(60);
        view->setShowingSTuvsArray(STLevels(12, -1250));
        view->setShowingSTslopesArray(STSlopes(12, -12.5f));
        view->setShowingTemplatesArray(beats(500, -1250));
        view->show();
        settle();
        for (UISTTemplateCellView* cell : view->cells())
            cell->layoutIfNeeded();
        savePng(view.get(), QStringLiteral("wall-group-%1-unit%2").arg(GetParam()).arg(unit));
    }
    std::unique_ptr<UISTExtCustomLeadsView> view;
};

TEST_P(WallGroupText, EveryTextFitsItsBoxAndNoTwoMeet)
{
    for (const uint32_t unit : {2u, 3u}) {
        SCOPED_TRACE(unit);
        show(unit);
        for (const UISTTemplateCellView* cell : view->cells()) {
            const QList<QLabel*> labels = shownLabels(*cell);
            ASSERT_EQ(labels.size(), 7) << cell->leadName().toStdString();
            for (int i = 0; i < labels.size(); ++i) {
                const QLabel* label = labels[i];
                const std::string text = cell->leadName().toStdString() + " " + label->text().toStdString();
                const QFontMetrics metrics(label->font());
                EXPECT_LE(metrics.horizontalAdvance(label->text()), label->width()) << text << " is cut";
                EXPECT_LE(metrics.height(), label->height()) << text << " is cut";
                EXPECT_TRUE(cell->rect().contains(label->geometry())) << text;
                for (int j = i + 1; j < labels.size(); ++j)
                    EXPECT_FALSE(label->geometry().intersects(labels[j]->geometry()))
                        << text << " meets " << labels[j]->text().toStdString();
            }
            // A right-aligned value must not run into its caption's text.
            for (const auto& [caption, value] : {std::pair(cell->lvlLabel(), cell->lvlValueLabel()),
                                                 std::pair(cell->slpLabel(), cell->slpValueLabel())}) {
                const int captionEnd = caption->x() + QFontMetrics(caption->font()).horizontalAdvance(caption->text());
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
        ASSERT_TRUE(cell->drawing().currentShift.has_value());
        const QImage image = cell->grab().toImage().convertToFormat(QImage::Format_RGB32);
        ASSERT_GT(tracePixelsIn(image, image.rect()), 0) << "the traces are drawn";
        for (const QLabel* label : shownLabels(*cell)) {
            const std::string text = cell->leadName().toStdString() + " " + label->text().toStdString();
            EXPECT_EQ(tracePixelsIn(image, label->geometry()), 0) << "a trace runs through " << text;
            const QRect onView(cell->mapTo(view.get(), label->geometry().topLeft()), label->size());
            for (const QWidget* other : view->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
                if (dynamic_cast<const UISTTemplateCellView*>(other) || dynamic_cast<const UIECGBackgroundView*>(other))
                    continue;
                EXPECT_FALSE(other->geometry().intersects(onView))
                    << other->metaObject()->className() << " lies over " << text;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, WallGroupText, ::testing::Values(1366, 1920, 2560));

} // namespace
} // namespace corvana
