#include "app/report/TabularRowTexts.h"
#include "app/report/TabularSummaryPage.h"
#include "app/report/UIReportTabularSummeryTableViewCell.h"
#include "app/report/UIReportTabularSummeryView.h"
#include "app/settings/zkStressTestGlobal.h"
#include "tests/app/report/PageImages.h"
#include "tests/app/report/RecordedTestFixture.h"

#include <QFontMetricsF>
#include <QLabel>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace corvana {
namespace {

const QChar kEllipsis(0x2026);

// Comments longer than their column: the extreme-ST kind, a symptom and an ST note.
class TabularComments : public test::RecordedTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(RecordedTest::SetUp());
        STTopEvent* top = Patient::createTopSTEvent();
        top->type = 4;
        top->second = 100.0f;
        top->lead = 5;
        top->test = test_;
        events = {top, manual(60.0f, QStringLiteral("Chest pain radiating to the left arm and the jaw")),
                  stEvent(80.0f, QStringLiteral("Horizontal depression in the inferior leads, 1.5 mm"))};
    }
    QList<StoredObject*> events;
};

// On screen each comment is whole or shortened with an ellipsis, and never wider than its
// column, in the report window at each screen size.
TEST_F(TabularComments, ScreenCommentsEndInAnEllipsisWhenTooLong)
{
    for (const int screenWidth : {1366, 1920, 2560}) {
        const float scale = float(screenWidth / zkStressTestGlobal::kDesignWidth);
        // The tabular pane of the report window: beside its 500-unit menu.
        UIReportTabularSummeryView view(QRectF(0, 0, (2818 - 500) * scale, (2134 - 280) * scale), &files, scale);
        view.setTest(test_);
        view.show();
        int shortened = 0;
        for (UIReportTabularSummeryTableViewCell* cell : view.cells()) {
            if (!events.contains(cell->event()))
                continue;
            const QLabel* comment = cell->label(UIReportTabularSummeryTableViewCell::Common);
            const QString text = comment->text();
            const QString whole = TabularRowTexts::of(cell->event(), *test_, files, 2, TabularRowTexts::Form::Screen).comment;
            ASSERT_FALSE(text.isEmpty()) << screenWidth;
            EXPECT_LE(comment->fontMetrics().horizontalAdvance(text), comment->contentsRect().width())
                << screenWidth << ": \"" << text.toStdString() << "\" is cut";
            if (text != whole) {
                ++shortened;
                EXPECT_TRUE(text.endsWith(kEllipsis)) << screenWidth << ": " << text.toStdString();
                EXPECT_TRUE(whole.startsWith(text.chopped(1))) << screenWidth << ": " << text.toStdString();
            }
        }
        EXPECT_GT(shortened, 0) << screenWidth << ": no comment was too long to test";
        test::keepForLooking(view.grab().toImage(), QStringLiteral("tabular_comments_%1").arg(screenWidth));
    }
}

// On paper no comment is cut at its column's edge: the last pixel column of the comment's cell
// stays without ink, where a cut letter would leave some.
TEST_F(TabularComments, PrintedCommentsAreNotCutAtTheirColumn)
{
    const TabularSummaryPage page(*test_, files, 2);
    for (const int width : {2267, 3413}) {
        const float u = float(width) / TabularSummaryPage::kColumnUnits;
        for (StoredObject* event : events) {
            const QImage row = page.rowImage(event, width, false);
            ASSERT_FALSE(row.isNull());
            test::keepForLooking(row, QStringLiteral("tabular_comment_%1_%2").arg(width).arg(events.indexOf(event)));
            // The comment cell ends at the right edge of the comment column, an ST note's wider
            // one 20 px before the row's end.
            const qreal right = dynamic_cast<STEvent*>(event) ? std::min(15.2f * u, float(width) - 20) : 14.7f * u;
            const int edge = int(std::floor(right)) - 1;
            int inked = 0;
            for (int y = 0; y < row.height(); ++y)
                if (qGray(row.pixel(edge, y)) < 128)
                    ++inked;
            EXPECT_EQ(inked, 0) << width << " px, event " << events.indexOf(event) << ": the comment is cut";
        }
    }
}

} // namespace
} // namespace corvana
