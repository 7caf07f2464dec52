/*
 * Renders the pages of one long recorded test on different papers and checks them by counting
 * pixels of known colours. SetUp records the test, derives the print settings from the parameter
 * and draws the empty sheet with its header; a test then hands that sheet to a view, which returns
 * the finished page. The finished page must keep the sheet's size, have enough curve pixels below
 * the header and, where expectContent is used, none inside it.
 */
#include "app/report/UIReportBaseObject.h"
#include "app/report/UIReportECGView.h"
#include "app/report/UIReportMarkView.h"
#include "app/report/UIReportPanoView.h"
#include "app/report/UIReportSampleCardiacView.h"
#include "app/report/UIReportTrendsView.h"
#include "tests/app/records/RecordsTestSupport.h"
#include "tests/app/report/PageImages.h"
#include "tests/app/report/RecordedReportTest.h"

#include <gtest/gtest.h>

namespace corvana {
namespace {

using test::countColor;

constexpr QRgb kTrace = 0x1f3b4d;

// Every page kind of one recorded test, as the full report would build it.
struct Paper
{
    bool landscape;
    int64_t layout;
    // Ends both the test's name and the image's name. GoogleTest takes just letters, digits and
    // underscores there, which "landscape_3x4" respects.
    const char* name;
};

// Records already brings in the GoogleTest fixture base, so the parameter comes through
// WithParamInterface; TestWithParam would add a second one.
class ReportPages : public test::Records, public ::testing::WithParamInterface<Paper>
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(Records::SetUp());
        test::RecordedShape shape;
        shape.deepSeconds = 30;
        shape.warmSeconds = 40;
        shape.stageSeconds = {180, 180, 180, 120};
        stress = test::RecordedTestMaker::make(test::RecordedTestMaker::patient(), files, shape);
        ASSERT_NE(stress, nullptr);
        settings = test::paperSettings(GetParam().landscape ? QSizeF(289.01025, 191.97357) : QSizeF(191.97357, 289.01025),
                                       GetParam().layout);
        sheet = UIReportBaseObject::buildBaseImage(UIReportBaseObject::PageHeader::fromTest(*stress),
                                                   QStringLiteral("Stress Test Report"), settings.paperMm);
    }

    QString name(const char* kind) const
    {
        return QStringLiteral("%1_%2").arg(QLatin1String(kind), QLatin1String(GetParam().name));
    }
    // Trace pixels inside the content area, none in the header.
    void expectContent(const QImage& page, int minimumTrace) const
    {
        // A failure here leaves this method and not the calling test, so a loop over pages goes on
        // with its next page.
        ASSERT_EQ(page.size(), sheet.size());
        const int top = int(UIReportBaseObject::contentTop(page.size()));
        EXPECT_GT(countColor(page, QRect(0, top, page.width(), page.height() - top), kTrace, 8), minimumTrace);
        // The header band stops 20 pixels above the content, so curve pixels in that gap count for
        // neither side.
        EXPECT_EQ(countColor(page, QRect(0, 0, page.width(), top - 20), kTrace, 8), 0);
    }

    NSStressTestDataManager files;
    StressTest* stress = nullptr;
    PrintPageSettings settings;
    QImage sheet;
};

TEST_P(ReportPages, TrendsPageDrawsBothChartsInPrintColours)
{
    UIReportTrendsView view(settings);
    view.setTest(stress, &files);
    const QImage page = view.buildReportWithBaseImage(sheet, 4, 12);
    test::keepForLooking(page, name("trends"));
    ASSERT_EQ(page.size(), sheet.size());
    const int top = int(UIReportBaseObject::contentTop(page.size()));
    // Heart-rate curve, and the lead curves in their print colour.
    EXPECT_GT(countColor(page, QRect(0, top, page.width(), 614), 0x178082, 6), 2000);
    // The upper chart is taken as the first 614 pixels of the content and the lower one as the
    // rest, so each chart is counted by itself and one cannot make up for the other.
    EXPECT_GT(countColor(page, QRect(0, top + 614, page.width(), page.height() - top - 614), 0x178082, 6), 5000);
    EXPECT_EQ(view.totalTrendsView().colorType(), 0);
}

TEST_P(ReportPages, CyclesPagesHoldSixPhasesEach)
{
    UIReportSampleCardiacView view(settings);
    view.setTest(stress, &files);
    ASSERT_EQ(view.pageCount(), 2); // 3 pre-test phases and 4 stages
    // Seven phases at six a page need two pages, and the second holds a single phase, which is why
    // it is held to 3000 pixels and the first to 20000. Pages are counted from 1 here, unlike the
    // event pages, which are counted from 0.
    for (int p = 1; p <= 2; ++p) {
        const QImage page = view.buildReportWithBaseImage(sheet, p, p + 4, 12);
        test::keepForLooking(page, name(p == 1 ? "cycles_1" : "cycles_2"));
        expectContent(page, p == 1 ? 20000 : 3000);
    }
}

TEST_P(ReportPages, FullDisclosureShowsTheWholeRecording)
{
    UIReportPanoView view(settings, 10);
    view.setTest(stress, &files);
    const QImage page = view.buildReportWithBaseImage(sheet, 12, 12);
    test::keepForLooking(page, name("disclosure"));
    expectContent(page, 20000);
}

TEST_P(ReportPages, StagePagesForEveryPhaseThatRan)
{
    UIReportECGView view(settings);
    view.setTest(stress, &files);
    const QList<StoredObject*> levels = UIReportECGView::levels(*stress);
    ASSERT_EQ(levels.size(), 7);
    // The names assume that levels() gives the pre-test phases first, then the stages with the
    // recovery last. The size check above also keeps the index inside this array.
    const char* names[] = {"stage_resting", "stage_warmup", "stage_deep", "stage_1", "stage_2", "stage_3", "stage_recovery"};
    for (qsizetype i = 0; i < levels.size(); ++i) {
        const QImage page = view.buildPaperFor(levels[i], sheet, int(i) + 1, 12);
        test::keepForLooking(page, name(names[i]));
        expectContent(page, 20000);
    }
}

TEST_P(ReportPages, EventPagesForEveryEvent)
{
    UIReportMarkView view(settings);
    view.setTest(stress, &files);
    ASSERT_EQ(view.pageCount(), 3); // manual, ST, maximum heart rate
    for (int i = 0; i < view.pageCount(); ++i) {
        const QImage page = view.buildReportWithBaseImage(sheet, i, i + 1, 12);
        test::keepForLooking(page, name(i == 0 ? "event_manual" : i == 1 ? "event_st" : "event_maxhr"));
        expectContent(page, 20000);
    }
}

// Portrait and landscape in 12x1, and the landscape 3x4 pages a new user starts with.
INSTANTIATE_TEST_SUITE_P(Paper, ReportPages,
                         ::testing::Values(Paper{false, PrintPageSettings::kLayout12x1, "portrait"},
                                           Paper{true, PrintPageSettings::kLayout12x1, "landscape"},
                                           Paper{true, PrintPageSettings::kLayout3x4, "landscape_3x4"}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace corvana
