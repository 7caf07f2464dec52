#include "app/report/UIReportBaseObject.h"
#include "app/report/UIReportTotalTrendsView.h"
#include "app/report/UIReportTrendsView.h"
#include "tests/app/records/RecordsTestSupport.h"
#include "tests/app/report/PageImages.h"
#include "tests/app/report/RecordedReportTest.h"

#include <gtest/gtest.h>

namespace corvana {
namespace {

class TrendsMaximumHRTags : public test::Records
{
protected:
    NSStressTestDataManager files;
};

// The reached maximum's tag never covers the predicted one's ("Max HR 172 bpm (107%)" over
// "Max.Pred 160 bpm"): near each other it moves to the left of it, far apart both stay at
// the right end of the plot. Read back from the printed page, the predicted tag shows whole.
TEST_F(TrendsMaximumHRTags, TagsNeverOverlap)
{
    struct Case
    {
        int predicted;
        bool moved;
    };
    // The recording peaks at 172 /min.
    const Case cases[] = {{160, true}, {172, true}, {180, true}, {190, false}, {120, false}};
    for (const QSizeF paper : {QSizeF(289.01025, 191.97357), QSizeF(191.97357, 289.01025)}) {
        for (const Case& c : cases) {
            test::RecordedShape shape;
            shape.stageSeconds = {180, 180, 180, 180};
            shape.events = false;
            StressTest* stress = test::RecordedTestMaker::make(test::RecordedTestMaker::patient(), files, shape);
            stress->predMaxHR = c.predicted;
            UIReportTrendsView view(test::paperSettings(paper));
            view.setTest(stress, &files);
            const UIReportTotalTrendsView& chart = view.totalTrendsView();
            const UIReportTotalTrendsView::MaximumHRBands bands = chart.maximumHRBands();
            const QRectF predicted = bands.predicted.tagRect();
            const QRectF reached = bands.reached.tagRect();
            const std::string name = std::to_string(c.predicted) + (paper.width() > paper.height() ? " landscape" : " portrait");
            EXPECT_FALSE(predicted.intersects(reached)) << name;
            EXPECT_GE(reached.left(), UIReportTotalTrendsView::kSpace + UIReportTotalTrendsView::kLeftSpace) << name;
            EXPECT_EQ(reached.right() < predicted.left(), c.moved) << name;

            const QImage page = view.buildReportWithBaseImage(UIReportBaseObject::buildBaseImage(
                UIReportBaseObject::PageHeader::fromTest(*stress), QStringLiteral("Cardiology"), paper));
            test::keepForLooking(page, QStringLiteral("trends_tags_%1_%2").arg(c.predicted).arg(paper.width() > paper.height() ? "landscape" : "portrait"));
            const QPointF chartOrigin(-UIReportTrendsView::kOverhang, UIReportBaseObject::contentTop(page.size()));
            const QRect onPage = predicted.translated(chartOrigin).toRect();
            const int green = test::countColor(page, onPage, qRgb(0x3e, 0xb1, 0x7b), 12);
            // The tag's body fills about two fifths of its rectangle around the white text.
            EXPECT_GT(green, onPage.width() * onPage.height() * 3 / 10) << name << ": the predicted tag is covered";
        }
    }
}

} // namespace
} // namespace corvana
