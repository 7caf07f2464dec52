#include "app/monitor/ProgressIndicators.h"
#include "app/monitor/UIMainProgressView.h"
#include "app/monitor/UIMaxHRView.h"
#include "app/monitor/UITargetHRView.h"
#include "app/monitor/UITopView.h"
#include "ecgtools/controls/UIStandardArrowLabel.h"

#include "tests/app/monitor/MonitorFixture.h"

#include <QFontMetrics>
#include <QLabel>

#include <string>

namespace corvana {
namespace {

struct Case
{
    float scale;
    qint64 predicted;
    qint64 target;
};

// The predicted-maximum and target marks at the bar's right end, on the real bar inside the
// real top panel, beside the SpO2 and METs axis labels.
class BarEndMarks : public test::MonitorTest, public ::testing::WithParamInterface<Case>
{
protected:
    // Where a label's text lies when drawn centred in its box, in `top`'s coordinates.
    static QRect centredText(const QLabel& label, const QWidget& top)
    {
        const int advance = QFontMetrics(label.font()).horizontalAdvance(label.text());
        const QRect box(label.mapTo(&top, QPoint()), label.size());
        return QRect(box.x() + (box.width() - advance) / 2, box.y(), advance, box.height());
    }
    static std::string shown(const QRect& r)
    {
        return QString::asprintf("%d,%d %dx%d", r.x(), r.y(), r.width(), r.height()).toStdString();
    }
};

TEST_P(BarEndMarks, TagTextFitsItsBodyAndNoMarkCoversTheAxisLabels)
{
    const Case c = GetParam();
    UITopView top(QRectF(0, 0, 4737 * c.scale, 987 * c.scale), c.scale);
    auto* bar = new UIMainProgressView(QRectF(top.barFrame()), c.scale, &top);
    bar->setMyBundle(QString::fromLatin1(UITopView::kBundle));
    StressTest* test = newTest(readyPatient());
    test->predMaxHR = c.predicted;
    test->targetHR = c.target;
    bar->setCurrentStressTest(test);
    top.show();
    QCoreApplication::processEvents();

    const UIStandardArrowLabel& tag = *bar->indicators().maxHRView()->label();
    const QLabel& tagText = *tag.textLabel();
    EXPECT_EQ(tagText.text(), QStringLiteral("Max.Pred %1 bpm").arg(c.predicted));
    // The text stays on the tag's body, clear of its pointer.
    const QRect body(tag.mapTo(&top, QPoint()), QSize(qFloor(tag.bgWidth()), tag.height()));
    EXPECT_TRUE(body.contains(centredText(tagText, top))) << shown(body) << " holds " << shown(centredText(tagText, top));

    QList<QRect> marks{QRect(tag.mapTo(&top, QPoint()), tag.size())};
    const UITargetHRView& target = *bar->indicators().targetHRView();
    for (const QLabel* part : target.findChildren<QLabel*>()) {
        marks << QRect(part->mapTo(&top, QPoint()), part->size());
        EXPECT_TRUE(target.rect().contains(part->geometry())) << part->text().toStdString();
        if (!part->text().isEmpty()) {
            EXPECT_LE(QFontMetrics(part->font()).horizontalAdvance(part->text()), part->contentsRect().width())
                << part->text().toStdString();
        }
    }
    for (const QLabel* axis : top.labelsArray())
        for (const QRect& mark : marks)
            EXPECT_FALSE(mark.intersects(axis->geometry())) << shown(mark) << " covers " << axis->text().toStdString();

    savePicture(top, qPrintable(QStringLiteral("bar_end_%1_%2").arg(c.scale).arg(c.predicted)));
}

// Scale 1, the 2560-point screen and the 1920-pixel demo screen; values from a low to the
// highest that still lies on the bar.
INSTANTIATE_TEST_SUITE_P(Scales, BarEndMarks,
                         ::testing::Values(Case{1.0f, 180, 153}, Case{1.0f, 220, 187}, Case{0.5f, 180, 153},
                                           Case{0.5f, 100, 85}, Case{0.375f, 180, 153}, Case{0.375f, 220, 187}));

} // namespace
} // namespace corvana
