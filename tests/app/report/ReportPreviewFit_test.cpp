/*
 * Opens the report window at the scale of several screen widths, in both orientations, and
 * measures whether the page on show fits its pane. SetUp sets the orientation, records a test and
 * opens the window on it; the test body then walks through the page kinds in that one window,
 * reading widget geometry after Qt has handled its pending events. A picture of the window is kept
 * for each kind.
 */
#include "app/records/NSStressTestDataManager.h"
#include "app/records/StressTest.h"
#include "app/report/UIReportPagePreview.h"
#include "app/report/UIReportPreviewPane.h"
#include "app/report/UIReportViewController.h"
#include "app/settings/zkStressTestGlobal.h"
#include "ecgtools/controls/UIStandardPageControlView.h"
#include "ecgtools/controls/UIStandardSelectButton.h"
#include "tests/app/report/PageImages.h"
#include "tests/app/report/RecordedReportTest.h"
#include "tests/app/report/ReportWindowRecords.h"

#include <QApplication>
#include <QLabel>
#include <QScrollBar>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>

namespace corvana {
namespace {

struct FitCase
{
    int screenWidth;
    bool landscape;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// FitCase; without it a failing case is printed as raw bytes.
void PrintTo(const FitCase& c, std::ostream* os)
{
    *os << c.screenWidth << (c.landscape ? " landscape" : " portrait");
}

// The report window as the program sizes it on a screen of this width, each page kind shown.
class ReportPreviewFit : public test::ReportWindowRecords, public ::testing::WithParamInterface<FitCase>
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(ReportWindowRecords::SetUp());
        orientation(GetParam().landscape);
        test::RecordedShape shape;
        shape.warmSeconds = 20;
        shape.stageSeconds = {120, 120, 120, 120, 120, 60};
        stress = test::RecordedTestMaker::make(test::RecordedTestMaker::patient(), files, shape);
        ASSERT_NE(stress, nullptr);
        open(float(GetParam().screenWidth / zkStressTestGlobal::kDesignWidth));
    }
};

// Each page shows across the whole of its pane's width without a sideways scroll, and neither
// the pull-down nor the page control lies over the page or its scroll bar.
TEST_P(ReportPreviewFit, PagesFitTheirPaneAndTheControlsCoverNothing)
{
    for (int kind = UIReportViewController::kTrends; kind <= UIReportViewController::kDisclosure; ++kind) {
        window->openView(kind);
        // Resizes and layout run through the event loop; measured before this call, the widgets
        // could still have their old geometry.
        QApplication::processEvents();
        const std::string where = "kind " + std::to_string(kind);
        UIReportPreviewPane* pane = window->pane(kind);
        UIReportPagePreview* preview = pane->preview();
        ASSERT_FALSE(preview->image().isNull()) << where;
        const QWidget* page = preview->widget();
        // For a viewport 800 pixels wide the page may be at most 800, and below 799 it passes just
        // when its full height fits as well, as on a wide pane showing a portrait page.
        EXPECT_LE(page->width(), preview->viewport()->width()) << where;
        EXPECT_EQ(preview->horizontalScrollBar()->maximum(), 0) << where;
        EXPECT_FALSE(preview->horizontalScrollBar()->isVisible()) << where;
        // Fitted to the width: no more than a pixel of it left empty, or the whole page shows.
        EXPECT_TRUE(page->width() >= preview->viewport()->width() - 1 || page->height() <= preview->viewport()->height())
            << where;
        // A kind without a pull-down returns null and skips the check. geometry() is relative to
        // the parent widget, so comparing the two rectangles has meaning while both widgets share
        // one parent.
        if (UIStandardSelectButton* selector = pane->selector()) {
            EXPECT_FALSE(selector->geometry().intersects(preview->geometry()))
                << where << ": the pull-down lies over the page or its scroll bar";
        }
        if (const QWidget* pages = pane->pageControl()) {
            EXPECT_FALSE(pages->geometry().intersects(preview->geometry()))
                << where << ": the page control lies over the page or its scroll bar";
        }
        test::keepForLooking(window->grab().toImage(), QStringLiteral("report_fit_%1_%2_%3")
                                                           .arg(GetParam().screenWidth)
                                                           .arg(GetParam().landscape ? "landscape" : "portrait")
                                                           .arg(kind));
    }
}

// Width and orientation together make the name, as in "1366_portrait"; a repeated pair would give
// two tests one name, which GoogleTest refuses.
INSTANTIATE_TEST_SUITE_P(Screens, ReportPreviewFit,
                         ::testing::Values(FitCase{1366, false}, FitCase{1920, false}, FitCase{2560, false},
                                           FitCase{1366, true}, FitCase{1920, true}, FitCase{2560, true}),
                         [](const auto& info) {
                             return std::to_string(info.param.screenWidth) +
                                    (info.param.landscape ? "_landscape" : "_portrait");
                         });

} // namespace
} // namespace corvana
