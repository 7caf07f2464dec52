// The ST panel, its lead selector and the views below it fed by the ST template library on a
// synthetic 12-lead ECG: a resting phase as reference, then exercise with ST depression.
#include "app/stview/UILeadControlView.h"
#include "app/stview/UISTExtCustomLeadsView.h"
#include "app/stview/UISTExtSingleLeadView.h"
#include "app/stview/UISTMainAllLeadsView.h"
#include "app/stview/UISTMainSingleLeadView.h"
#include "app/stview/UISTMainView.h"
#include "app/stview/UISTTemplateCellView.h"
#include "ecgtools/controls/StandardStateButton.h"
#include "libs/orvale/Orvale.h"

#include "tests/app/stview/STViewFixture.h"
#include "tests/support/SyntheticEcg.h"

#include <QLabel>

namespace corvana {
namespace {

using test::STViews;

// Samples per second. The generator, the library and the reference test all take this value, so
// they share one time base.
constexpr int kRate = 500;

// Lead k: the synthetic beat scaled by a gain of its own, with an ST shift of its own.
void feed(Orvale& library, double seconds, const std::array<double, 12>& stShiftUv)
{
    // A negative gain turns the beat upside down, as in aVR and V1. No gain may be zero, because
    // the ST shift is divided by it below.
    constexpr std::array<double, 12> kGains = {0.6, 1.0, 0.4, -0.8, 0.3, 0.7, -0.5, 0.4, 0.8, 1.1, 1.2, 0.9};
    std::array<test::SyntheticEcg, 12> leads;
    // Dividing the shift by the gain cancels the scaling applied to the samples later, so each
    // lead ends with the shift asked for, in sign as well as size. V5: -220 / 1.2 is about -183,
    // and times 1.2 it is -220 again.
    for (int lead = 0; lead < 12; ++lead)
        leads[lead] = test::makeSyntheticEcg(kRate, seconds, 0.8, stShiftUv[lead] / kGains[lead]);
    // All leads are made with the same rate and duration, so the length of the first one bounds
    // the loop for the other eleven. Each pass hands the library one moment in time across the
    // twelve leads.
    for (std::size_t i = 0; i < leads[0].samples.size(); ++i) {
        Orvale::Column column{};
        for (int lead = 0; lead < 12; ++lead)
            column[lead] = kGains[lead] * leads[lead].samples[i];
        library.matchWithData(column);
    }
}

STTemplates templatesOf(const Orvale::Templates& made)
{
    // Copies the samples into Qt lists, so the result does not depend on the library's own
    // storage, which goes on changing with further samples.
    STTemplates templates;
    for (const auto& lead : made)
        templates.append(STTemplate(lead.begin(), lead.end()));
    return templates;
}

// Brings the library to the state after rest and exercise before each test; the parameter is the
// display scale.
class DemoPanel : public STViews, public ::testing::WithParamInterface<float>
{
protected:
    void SetUp() override
    {
        // A fatal failure inside a called function only leaves that function, so the base set-up
        // is wrapped to end this one too.
        ASSERT_NO_FATAL_FAILURE(STViews::SetUp());
        ASSERT_TRUE(library.createWithMe("Corvana", kRate, Orvale::kLeads, 1.0, true));
        // No shifts are given, so all twelve values are zero: this is the resting phase.
        feed(library, 20, {});
        const std::vector<int16_t> pos = library.getPos();
        ASSERT_EQ(pos.size(), 4u);
        // Templates, levels and positions must be read before the exercise is fed, because the
        // same library goes on to hold the exercise state.
        const STTemplates rest = templatesOf(library.getTempl());
        const std::vector<int16_t> levels = library.getSTuv();
        test = testWithReference(kRate, rest, STLevels(levels.begin(), levels.end()), pos[0], pos[1], pos[2]);
        // The library gets the resting templates as well, with the same three positions as the
        // test, so both refer to one resting state.
        library.restTemplWithTempl(library.getTempl(), pos[0], pos[1], pos[2]);
        // Zero-initialised, so the eight leads not named below keep their level.
        std::array<double, 12> depression{};
        depression[1] = depression[5] = -120; // II, aVF
        depression[9] = -180;                 // V4
        depression[10] = -220;                // V5
        feed(library, 20, depression);
    }
    // A template, because the main view and both enlarged views offer the same setters and can all
    // be fed by this one function. It reads the library's present state, so it hands over the
    // exercise values once SetUp() is done.
    template <typename View>
    void second(View& view)
    {
        const std::vector<int16_t> pos = library.getPos();
        const std::vector<int16_t> levels = library.getSTuv();
        const std::vector<float> slopes = library.getSTslope();
        view.setPosZ(pos[0]);
        view.setPosJ(pos[1]);
        view.setPosJms(pos[2]);
        view.setShowingSTuvsArray(STLevels(levels.begin(), levels.end()));
        view.setShowingSTslopesArray(STSlopes(slopes.begin(), slopes.end()));
        view.setShowingTemplatesArray(templatesOf(library.getTempl()));
    }
    Orvale library;
    // Null until SetUp() has a resting reference to build it from.
    StressTest* test = nullptr;
};

// At the design's scale and at that of a 1920-point-wide screen.
TEST_P(DemoPanel, GridAndOneLeadShowTheDepression)
{
    const float s = GetParam();
    // Declared before its children: locals are destroyed in reverse order, so the views are gone
    // before the host, which would otherwise try to delete objects on the stack.
    QWidget host;
    // Room for the panel, a gap of 30 and the selector across, and for the panel, a gap and the
    // lower view down: 1586 x 1965 at scale 1, 595 x 737 at 0.375.
    host.resize(qRound((1470 + 30 + 86) * s), qRound((1290 + 30 + 645) * s));
    UISTMainView panel(QRectF(0, 0, 1470 * s, 1290 * s), s, &host);
    UILeadControlView selector(QRectF((1470 + 30) * s, 100 * s, 86 * s, 1069 * s), s, &host);
    UISTExtSingleLeadView enlarged(QRectF(0, (1290 + 30) * s, 1470 * s, 645 * s), s, &host);
    enlarged.setPixPermm(31.1f * s);
    // Takes the very rectangle of the enlarged view; the handler below shows one and hides the
    // other.
    UISTExtCustomLeadsView walls(QRectF(0, (1290 + 30) * s, 1470 * s, 645 * s), s, &host);
    walls.setPixPermm(12.42f * s);
    // Lead 12, all leads, brings up the enlarged view next to the grid; a single lead brings up
    // the custom leads view instead.
    selector.setActionHandler([&](int lead) {
        panel.setCurrentLead(lead);
        enlarged.setVisible(lead == 12);
        walls.setVisible(lead != 12);
    });
    panel.setCurrentStressTest(test);
    second(panel);
    enlarged.setCurrentStressTest(test);
    second(enlarged);
    walls.setCurrentStressTest(test);
    second(walls);
    // The selector gets the levels the panel holds, so its button colours and the panel speak of
    // the same second.
    selector.setStUvsArray(panel.showingSTuvsArray());
    settle();

    // V5 opens in the one-lead view with its depression in the exception colour.
    const STLevels levels = panel.showingSTuvsArray();
    // The levels are measured from the signal by the library, not passed through, so the bounds
    // are loose: below -150 for a shift of -220, and within 40 of zero for the unshifted lead I.
    EXPECT_LT(levels[10], -150);
    EXPECT_NEAR(levels[0], 0, 40);
    EXPECT_EQ(panel.oneLeadView()->curLvlVolueLabel()->palette().color(QPalette::WindowText).name(),
              QStringLiteral("#ec6075"));
    EXPECT_TRUE(panel.oneLeadView()->drawing().drawsCurrent);
    EXPECT_EQ(selector.buttonForLead(10)->titleColor(ControlState::Normal).name(), QStringLiteral("#ec6075"));
    EXPECT_EQ(selector.buttonForLead(0)->titleColor(ControlState::Normal).name(), QStringLiteral("#9ca8ba"));
    savePng(&host, QStringLiteral("st-panel-one-lead-%1").arg(s));

    // The click goes through the handler above, which switches the panel to the grid and shows the
    // enlarged view.
    selector.buttonForLead(12)->click();
    settle();
    for (UISTTemplateCellView* cell : panel.allLeadsView()->cellsArray()) {
        EXPECT_TRUE(cell->drawing().currentShift.has_value()) << cell->leadName().toStdString();
        EXPECT_FALSE(cell->nameLabel()->isHidden());
    }
    EXPECT_FALSE(panel.allLeadsView()->cellsArray()[10]->isSTNormal());
    EXPECT_TRUE(enlarged.drawing().visible);
    savePng(&host, QStringLiteral("st-panel-all-leads-%1").arg(s));
}

// 0.375 brings a design width of 5120 down to 1920.
INSTANTIATE_TEST_SUITE_P(Scales, DemoPanel, ::testing::Values(1.0f, 0.375f));

} // namespace
} // namespace corvana
