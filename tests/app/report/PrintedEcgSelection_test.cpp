/*
 * Builds report pages of a recorded test in three layouts and counts the pixels in the selection
 * box's colour, which must come to none. Each case supplies the paper and layout for the settings
 * both views are made from; the stage and event views then draw on the same base image. Each page
 * is kept for looking at before its pixels are counted.
 */
#include "app/records/ManualEvent.h"
#include "app/report/NSMarkerReport.h"
#include "app/report/UIReportBaseObject.h"
#include "app/report/UIReportECGView.h"
#include "app/report/UIReportMarkView.h"
#include "tests/app/records/RecordsTestSupport.h"
#include "tests/app/report/PageImages.h"
#include "tests/app/report/RecordedReportTest.h"

#include <gtest/gtest.h>

namespace corvana {
namespace {

struct LayoutCase
{
    // Goes into the kept image's name and the test's name, where gtest takes only letters, digits
    // and underscores and wants each name once.
    const char* name;
    int64_t layout;
    // In mm, width first; the portrait cases swap the two lengths.
    QSizeF paper;
};

// gtest finds this by argument-dependent lookup and shows the name in its messages instead of raw
// bytes.
void PrintTo(const LayoutCase& c, std::ostream* os)
{
    *os << c.name;
}

class PrintedEcgSelection : public test::Records, public ::testing::WithParamInterface<LayoutCase>
{
protected:
    PrintPageSettings settings() const { return test::paperSettings(GetParam().paper, GetParam().layout); }
    // A member, so it outlives the views in the test body that are given its address.
    NSStressTestDataManager files;
};

// Stage and event pages of the report print the recorded ECG only: no shaded box of the
// review screen's selection over the rhythm lead, in any layout.
TEST_P(PrintedEcgSelection, StageAndEventPagesCarryNoSelectionBox)
{
    ManualEvent* mark = nullptr;
    StressTest* stress = test::RecordedTestMaker::markedAt40(files, mark);
    const QImage base = UIReportBaseObject::buildBaseImageWithStress(*stress);

    UIReportECGView stages(settings());
    stages.setTest(stress, &files);
    UIReportMarkView events(settings());
    events.setTest(stress, &files);
    const QList<QImage> pages{stages.buildPaperFor(stress->myLevels().first(), base),
                              stages.buildPaperFor(stress->staticECG(), base), events.buildReportWithBaseImage(base, 0)};
    for (qsizetype k = 0; k < pages.size(); ++k) {
        ASSERT_FALSE(pages[k].isNull()) << k;
        test::keepForLooking(pages[k], QStringLiteral("selection_%1_%2").arg(QLatin1String(GetParam().name)).arg(k));
        EXPECT_EQ(test::countColor(pages[k], pages[k].rect(), test::kSelectionBoxInk, 10), 0) << "page " << k;
    }
}

INSTANTIATE_TEST_SUITE_P(Layouts, PrintedEcgSelection,
                         ::testing::Values(LayoutCase{"3x4_landscape", PrintPageSettings::kLayout3x4, {289.01025, 191.97357}},
                                           LayoutCase{"6x2_portrait", PrintPageSettings::kLayout6x2, {191.97357, 289.01025}},
                                           LayoutCase{"12x1_portrait", PrintPageSettings::kLayout12x1, {191.97357, 289.01025}}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace corvana
