// The ST views built into the live screen's ST panel host and top panel, driven through them.
#include "app/monitor/UIBottomRightView.h"
#include "app/monitor/UITopView.h"
#include "app/stview/STPanelViews.h"
#include "app/stview/UILeadControlView.h"
#include "app/stview/UIST2AllView.h"
#include "app/stview/UIST2LeadView.h"
#include "app/stview/UISTExtCustomLeadsView.h"
#include "app/stview/UISTExtSingleLeadView.h"
#include "app/stview/UISTMainSingleLeadView.h"
#include "app/stview/UISTMainView.h"
#include "ecgtools/controls/StandardStateButton.h"

#include "tests/app/stview/STViewFixture.h"

namespace corvana {
namespace {

using test::STViews;

// Half the design size, so a frame that missed the scaling would differ from the expected one.
constexpr float kScale = 0.5f;

class HostedViews : public STViews
{
protected:
    // The views take references to the host and the top panel, so those two members are declared
    // first. They are built before the views and destroyed after them.
    HostedViews()
        : host(QRectF(0, 0, 1470 * kScale, 1693 * kScale), kScale)
        , topPanel(QRectF(0, 0, 4737 * kScale, 987 * kScale), kScale)
        , views(host, topPanel, kScale)
    {
    }
    // Turns the fixture's Qt lists into the standard vectors that the host's interface takes.
    static std::vector<std::vector<int16_t>> vectors(const STTemplates& templates)
    {
        std::vector<std::vector<int16_t>> made;
        for (const STTemplate& lead : templates)
            made.emplace_back(lead.begin(), lead.end());
        return made;
    }
    UIBottomRightView host;
    UITopView topPanel;
    STPanelViews views;
};

TEST_F(HostedViews, PlacedInTheHostsFrames)
{
    EXPECT_EQ(views.mainView()->geometry(), host.stMainFrame());
    // The enlarged view and the custom leads view lie on the same frame.
    EXPECT_EQ(views.extView()->geometry(), host.lowerFrame());
    EXPECT_EQ(views.customView()->geometry(), host.lowerFrame());
    EXPECT_EQ(views.leadControlView()->geometry(), host.leadControlFrame());
    EXPECT_FLOAT_EQ(views.extView()->pixPermm(), 31.1f * kScale);
    EXPECT_FLOAT_EQ(views.customView()->pixPermm(), 12.42f * kScale);
    EXPECT_EQ(views.stAllView()->parentWidget(), &topPanel);
    // The strip's zero point sits on the left edge of the progress bar, which lines its seconds up
    // with the bar.
    EXPECT_FLOAT_EQ(views.stLeadView()->zeroSTstart(), float(topPanel.barFrame().x()));
}

TEST_F(HostedViews, HostFeedsEveryViewAndSwitchesLeads)
{
    std::vector<int64_t> picked;
    host.setActionHandler([&](int64_t lead) { picked.push_back(lead); });
    // The test is set on the host alone; the views are never addressed directly, so what they show
    // below has come through the host.
    host.setCurrentStressTest(testWithReference(500, beats()));
    const std::vector<int16_t> levels(12, -150);
    // The three numbers are the positions Z, J and the distance after J, in that order; 100 is
    // read back as posZ().
    host.showCurrentTemplates(vectors(beats(300, -150)), 100, 120, 60, levels, std::vector<float>(12, 0.1f));
    EXPECT_EQ(views.mainView()->showingSTuvsArray(), STLevels(12, -150));
    EXPECT_EQ(views.mainView()->oneLeadView()->posZ(), 100);
    EXPECT_EQ(views.extView()->showingTemplatesArray().size(), 12);
    EXPECT_EQ(views.customView()->showingSTslopesArray(), STSlopes(12, 0.1f));
    EXPECT_EQ(views.leadControlView()->buttonForLead(4)->titleColor(ControlState::Normal).name(),
              QStringLiteral("#ec6075"));

    // One click must reach the outer handler exactly once and move the main view. The enlarged
    // view stands at 12 here too, so only the next step tells the two apart.
    views.leadControlView()->buttonForLead(12)->click();
    EXPECT_EQ(picked, std::vector<int64_t>({12}));
    EXPECT_EQ(views.mainView()->currentLead(), 12);
    EXPECT_EQ(views.extView()->currentLead(), 12) << "the enlarged view keeps its own choice";
    // With the enlarged view put on lead 3 by itself, a click on 7 moves the main view and leaves
    // the 3 in place.
    views.extView()->changeToLead(3);
    views.leadControlView()->buttonForLead(7)->click();
    EXPECT_EQ(views.mainView()->currentLead(), 7);
    EXPECT_EQ(views.extView()->currentLead(), 3);
    settle();
    savePng(&host, QStringLiteral("st-host"));

    // Taking the test away clears the templates and sets the positions back to 0, so no marks of
    // the previous test stay on the drawing.
    host.setCurrentStressTest(nullptr);
    EXPECT_TRUE(views.mainView()->showingTemplatesArray().isEmpty());
    EXPECT_EQ(views.mainView()->oneLeadView()->posZ(), 0);
    EXPECT_FALSE(views.mainView()->oneLeadView()->drawing().drawsMarks);
}

} // namespace
} // namespace corvana
