// The SpO2 and METs numbers right of the progress bar on the program's own main screen, at the
// widths of 1366x768, 1920x1080 and 2560x1440 screens: each number and caption is painted whole
// inside the panel, stands at its own tick, and keeps a clear gap to every other.
#include "app/monitor/UITopView.h"
#include "app/monitor/ViewLook.h"
#include "app/shell/LiveScreen.h"
#include "tests/app/shell/DemoTestRunFixture.h"

#include <QLabel>

#include <cmath>

namespace corvana::test {

namespace {

// Antialiased glyphs bleed a pixel: inks closer than this read as one blot.
constexpr int kClearPixels = 2;

std::string describe(const QString& text, const QRect& r)
{
    return QStringLiteral("\"%1\" (%2,%3 %4x%5)").arg(text).arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()).toStdString();
}

bool clearOf(const QRect& a, const QRect& b)
{
    return a.adjusted(-kClearPixels, -kClearPixels, kClearPixels, kClearPixels).intersected(b).isEmpty();
}

class AxisNumbers : public LaunchedProgram, public ::testing::WithParamInterface<int>
{
protected:
    AxisNumbers()
    {
        screenWidth = GetParam();
        launch();
    }

    UITopView& top() const { return main->live().top(); }

    QRect ink(const QLabel* label) const
    {
        const QRect glyphs = paintedInkRect(label);
        return QRect(label->mapTo(&top(), glyphs.topLeft()), glyphs.size());
    }

    // The tick of a number of the SpO2 or the METs scale; none for a caption.
    std::optional<float> tickOf(const QLabel* label, bool spO2) const
    {
        bool number = false;
        const int value = label->text().toInt(&number);
        if (!number)
            return std::nullopt;
        const QRect bar = top().barFrame();
        return spO2 ? UITopView::spO2TickY(value, float(bar.y()), float(bar.height()))
                    : UITopView::metsTickY(value, float(bar.y()), float(bar.height()));
    }
};

} // namespace

TEST_P(AxisNumbers, EveryNumberIsWholeAtItsTickAndClearOfTheOthers)
{
    saveScreenshot(&top(), QStringLiteral("axis_numbers_%1").arg(GetParam()));
    const QList<QLabel*>& labels = top().labelsArray();
    ASSERT_FALSE(labels.isEmpty());
    const float step = float(top().barFrame().height()) / 12.0f;
    const QRect panel = top().rect();
    // The SpO2 scale comes first, the METs scale from its caption on.
    bool spO2 = true;
    for (qsizetype i = 0; i < labels.size(); ++i) {
        const QLabel* label = labels[i];
        spO2 = spO2 && label->text() != QStringLiteral("METs");
        if (!label->isVisibleTo(&top()))
            continue;
        const QRect mine = ink(label);
        const std::string what = describe(label->text(), mine);
        EXPECT_TRUE(panel.contains(mine)) << what << " is cut at the panel's edge";
        EXPECT_TRUE(label->rect().contains(paintedInkRect(label))) << what << " is cut by its label";
        if (const std::optional<float> tick = tickOf(label, spO2)) {
            const float centre = float(mine.center().y());
            EXPECT_LT(std::abs(centre - *tick), step / 2) << what << " stands away from its tick at " << *tick;
        }
        for (qsizetype j = i + 1; j < labels.size(); ++j) {
            if (!labels[j]->isVisibleTo(&top()))
                continue;
            EXPECT_TRUE(clearOf(mine, ink(labels[j])))
                << what << " runs into " << describe(labels[j]->text(), ink(labels[j]));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(WindowWidths, AxisNumbers, ::testing::Values(1366, 1920, 2560));

} // namespace corvana::test
