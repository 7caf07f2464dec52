// The launched program in exercise on the demo ECG, one lead picked in the ST panel: the
// wall-group view below the panel states the gain its cells draw the demo's templates at, at
// each window width. The pictures are the live screen as the clinician sees it.
#include "app/shell/LiveScreen.h"
#include "app/stview/STPanelViews.h"
#include "app/stview/UILeadControlView.h"
#include "app/stview/UISTExtCustomLeadsView.h"
#include "app/stview/UISTTemplateCellView.h"
#include "ecgtools/controls/StandardStateButton.h"

#include "tests/app/shell/DemoTestRunFixture.h"
#include "tests/support/StatedGain.h"

namespace corvana {
namespace test {
namespace {

class LiveWallGroupGain : public DemoTestRun, public ::testing::WithParamInterface<int>
{
protected:
    LiveWallGroupGain() : DemoTestRun(GetParam()) {}
};

TEST_P(LiveWallGroupGain, TheCaptionStatesTheGainTheCellsDraw)
{
    ASSERT_NO_FATAL_FAILURE(readyToRun());
    // The cells are looked at during the exercise: no stage clock ends it meanwhile.
    main->currentTest()->myLevels().first()->duration = float(kOpenStageSeconds);
    ASSERT_TRUE(driver->startExercise());
    STPanelViews& st = main->live().stViews();
    click(st.leadControlView()->buttonForLead(10));
    UISTExtCustomLeadsView* walls = st.customView();
    const auto cells = walls->cells();
    ASSERT_TRUE(waitUntil(
        [&] {
            return walls->isVisible() &&
                   std::all_of(cells.begin(), cells.end(), [](auto* cell) { return cell->drawing().currentShift; });
        },
        kWaitMs))
        << "the wall-group cells draw the current templates";
    const float drawn = cells[0]->rateY();
    for (const UISTTemplateCellView* cell : cells)
        EXPECT_FLOAT_EQ(cell->rateY(), drawn) << cell->leadName().toStdString();
    EXPECT_EQ(statedGains(walls), QList<float>{drawn}) << "the cells are drawn at " << drawn << " mm/mV";
    // The cells place their texts in the next layout pass; the picture shows them placed.
    for (UISTTemplateCellView* cell : cells)
        cell->layoutIfNeeded();
    saveScreenshot(main, QStringLiteral("live_wall_group_%1").arg(GetParam()));
}

INSTANTIATE_TEST_SUITE_P(Widths, LiveWallGroupGain, ::testing::Values(1366, 1920, 2560));

} // namespace
} // namespace test
} // namespace corvana
