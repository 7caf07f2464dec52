/*
 * Checks how the page preview scales a report page to its viewer and keeps the zoom within limits,
 * first on blank white images of known size, then on a trends page built from a recorded test and
 * grabbed from the shown widget.
 */
#include "app/report/UIReportPagePreview.h"
#include "app/report/UIReportTrendsView.h"
#include "tests/app/records/RecordsTestSupport.h"
#include "tests/app/report/PageImages.h"
#include "tests/app/report/RecordedReportTest.h"

#include <QLabel>

#include <gtest/gtest.h>

namespace corvana {
namespace {

class PagePreview : public test::Records
{
};

TEST_F(PagePreview, PagesFitTheViewerAndZoomUpToThreeTimes)
{
    struct Case
    {
        QSize page;
        // A landscape page takes the smaller of the two ratios: 4000 × 3800 at 800 / 4000 would
        // stand 760 high, so 600 / 3800 applies. A portrait page takes the width ratio alone and
        // runs past the bottom.
        qreal fitted; // viewport 800 × 600
    };
    // A wide page shows whole, a tall one as wide as the viewer.
    const Case cases[] = {{{3414, 2268}, 800.0 / 3414}, {{2268, 3414}, 800.0 / 2268}, {{3414, 1200}, 800.0 / 3414},
                          {{4000, 3800}, 600.0 / 3800}};
    for (const Case& c : cases) {
        UIReportPagePreview preview;
        // Frame and scroll bars would take space from the 800 × 600 widget, and the expected
        // ratios assume the viewport has all of it.
        preview.setFrameShape(QFrame::NoFrame);
        preview.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        preview.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        preview.resize(800, 600);
        QImage page(c.page, QImage::Format_ARGB32_Premultiplied);
        page.fill(Qt::white);
        preview.setImage(page);
        EXPECT_NEAR(preview.zoom(), c.fitted, 1e-6);
        // Both requests lie outside the range: 10 stops at the maximum, 0.01 at the fitted zoom.
        preview.setZoom(10);
        EXPECT_DOUBLE_EQ(preview.zoom(), UIReportPagePreview::kMaximumZoom);
        preview.setZoom(0.01);
        EXPECT_NEAR(preview.zoom(), c.fitted, 1e-6);
        // A null page keeps what is shown.
        preview.setImage(QImage());
        EXPECT_EQ(preview.image().size(), c.page);
    }
}

TEST_F(PagePreview, ShowsATrendsPage)
{
    NSStressTestDataManager files;
    test::RecordedShape shape;
    shape.stageSeconds = {120, 60};
    StressTest* stress = test::RecordedTestMaker::make(test::RecordedTestMaker::patient(), files, shape);
    UIReportTrendsView trends(test::paperSettings({289.01025, 191.97357}));
    trends.setTest(stress, &files);
    UIReportPagePreview preview;
    preview.resize(1200, 700);
    preview.setImage(trends.contentImage());
    preview.show();
    const QImage shown = preview.grab().toImage();
    test::keepForLooking(shown, QStringLiteral("preview_trends"));
    // The screen colours of the heart-rate curve are in the fitted picture.
    EXPECT_GT(test::countColor(shown, shown.rect(), 0x178082, 20), 100);
}

} // namespace
} // namespace corvana
