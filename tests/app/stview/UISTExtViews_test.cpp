// The enlarged single-lead view and the wall-group view below the ST panel.
#include "app/settings/UISettingsCustomWallView.h"
#include "app/stview/UISTExtCustomLeadsView.h"
#include "app/stview/UISTExtSingleLeadView.h"
#include "app/stview/UISTTemplateCellView.h"
#include "ecgtools/controls/UIStandardSelectButton.h"

#include "tests/app/stview/STViewFixture.h"
#include "tests/support/LogWatch.h"

#include <cmath>

namespace corvana {
namespace {

using test::STViews;

// Checks the enlarged view of one lead or all, and the view of three cells showing a wall group.
// Both take a stored test first, whose resting level supplies the sample rate, and then the
// templates of the current second. The enlarged view is judged by the values in its `drawing()`,
// the wall view by its cells' lead names, zero line and scale. Custom walls reach the wall view
// through the shared settings, so saving them there must renew its choices and keep or replace the
// chosen group.
class Enlarged : public STViews
{
protected:
    Enlarged()
        : view(QRectF(0, 0, 1470, 645), 1.0f)
    {
        view.setPixPermm(31.1f);
    }
    UISTExtSingleLeadView view;
};

TEST_F(Enlarged, GeometryAndMarks)
{
    view.setCurrentStressTest(testWithReference(500, beats()));
    // Z at 0 is a valid sample here and puts its mark on the left edge of the trace. J is a sample
    // index, but the 60 is in milliseconds after J: 30 samples at 500 Hz, or 46.65 points.
    view.setPosZ(0);
    view.setPosJ(120);
    view.setPosJms(60);
    view.setShowingTemplatesArray(beats());
    const UISTExtSingleLeadView::Drawing drawing = view.drawing();
    ASSERT_TRUE(drawing.visible);
    // 25 mm/s at 500 Hz is 0.05 mm per sample, times 31.1 points per mm gives 1.555. The 300
    // samples are then 466.5 points wide and, centred in 1470, start at 501.75.
    EXPECT_FLOAT_EQ(drawing.pointsPerSample, 1.555f);
    EXPECT_FLOAT_EQ(drawing.x0, (1470 - 300 * 1.555f) / 2);
    ASSERT_EQ(drawing.marks.size(), 3);
    EXPECT_FLOAT_EQ(drawing.marks[0], drawing.x0) << "Z at the first sample";
    EXPECT_FLOAT_EQ(drawing.marks[2] - drawing.marks[1], 46) << "46.65 truncated";
    EXPECT_FLOAT_EQ(drawing.middle, 645.0f / 2);
}

TEST_F(Enlarged, LeadChoiceDecidesTheBackgroundTemplates)
{
    view.setCurrentStressTest(testWithReference(500, beats()));
    view.setShowingTemplatesArray(beats());
    const struct
    {
        int lead;
        int backgrounds;
        int selected;
    } cases[] = {{12, 12, -1}, {0, 0, 0}, {11, 11, 11}};
    // Lead 12 stands for all leads: twelve background traces and none selected (-1). A single lead
    // is drawn without backgrounds.
    for (const auto& c : cases) {
        view.changeToLead(c.lead);
        const UISTExtSingleLeadView::Drawing drawing = view.drawing();
        EXPECT_EQ(drawing.backgroundLeads.size(), c.backgrounds) << c.lead;
        EXPECT_EQ(drawing.selectedLead, c.selected) << c.lead;
    }
    EXPECT_EQ(view.leadSelectButton()->availableItems().size(), 13);
    // The last call was `changeToLead(11)`, yet the title is still All: changing the lead from
    // code leaves the button's title alone.
    EXPECT_EQ(view.leadSelectButton()->title(), QStringLiteral("All"));
}

TEST_F(Enlarged, NothingWithoutRateOrTemplates)
{
    const struct
    {
        const char* why;
        float rate;
        STTemplates templates;
    } cases[] = {{"rate 0", 0, beats()}, {"negative rate", -1, beats()}, {"no templates", 500, {}},
                 {"eleven templates", 500, beats().mid(0, 11)}};
    // One view serves all cases, so the third also shows that the twelve templates given in the
    // second no longer count once an empty list arrives.
    for (const auto& c : cases) {
        view.setCurrentStressTest(testWithReference(c.rate, beats()));
        view.setShowingTemplatesArray(c.templates);
        EXPECT_FALSE(view.drawing().visible) << c.why;
    }
}

// Builds the wall view after the store and the settings are ready, at 10 points per mm, so 1 mV at
// the usual 10 mm/mV is 100 points high.
class WallGroup : public STViews
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(STViews::SetUp());
        view = std::make_unique<UISTExtCustomLeadsView>(QRectF(0, 0, 1470, 645), 1.0f);
        view->setPixPermm(10);
    }
    void setWalls(const CustomWalls& walls)
    {
        // The list is replaced in place through the section's pointer; `save()` must follow, as
        // the tests then expect the view to have the new walls without any call on it.
        UISettingsCustomWallView* section = SettingsViewController::defaultSettings().customWallView();
        *section->customWallsArray() = walls;
        section->save();
    }
    QStringList shownLeads() const
    {
        QStringList names;
        for (UISTTemplateCellView* cell : view->cells())
            names.append(cell->leadName());
        return names;
    }
    std::unique_ptr<UISTExtCustomLeadsView> view;
};

TEST_F(WallGroup, GroupsShowTheirLeads)
{
    EXPECT_EQ(UISTExtCustomLeadsView::shared(), view.get());
    view->setCurrentStressTest(testWithReference(500, beats()));
    view->setShowingTemplatesArray(beats());
    // No group has been chosen yet, so this is the opening group, Inferior, which is number 2.
    EXPECT_EQ(shownLeads(), QStringList({"II", "III", "aVF"}));
    view->changeToGroup(0);
    EXPECT_EQ(shownLeads(), QStringList({"V3", "V4", "V5"}));
    view->changeToGroup(1);
    EXPECT_EQ(shownLeads(), QStringList({"I", "aVL", "V5"}));
    EXPECT_EQ(UISTExtCustomLeadsView::STGroupName(7), QStringLiteral("Custom"));
}

// The three cells share one zero line and one scale, taken from the leads they show, and centre
// the traces in the band below their texts; traces too tall for it are drawn at half the scale.
TEST_F(WallGroup, CommonZeroLineAndScaleKeepTheTracesInTheirBand)
{
    const struct
    {
        const char* why;
        int16_t highest;
        int16_t lowest;
        float rateY;
    } cases[] = {{"no templates", 0, 0, 10}, {"V3 high, V5 deep", 1200, -800, 10}, {"too tall", 4000, -1500, 5}};
    const QRectF band = view->cells()[0]->traceBand();
    for (const auto& c : cases) {
        // V3 holds the peak and V5 the trough, so no single cell knows the full extent and the
        // scale has to come from all three. At 10 points per mm, 4000 and -1500 µV span 550
        // points, or 275 at half scale. Were the hidden II counted, its 9000 µV alone would need
        // 900.
        STTemplates templates(12, STTemplate(300, 0));
        templates[8][100] = c.highest;
        templates[10][110] = c.lowest;
        templates[1][120] = 9000; // II is not shown by the anterior wall
        if (c.highest != 0)
            view->setCurrentStressTest(testWithReference(500, templates));
        view->setShowingTemplatesArray(templates);
        view->changeToGroup(0);
        const UISTTemplateCellView* first = view->cells()[0];
        EXPECT_FLOAT_EQ(first->rateY(), c.rateY) << c.why;
        const float perUv = 10 * first->rateY() / 1000;
        const float markHalf = 25 * first->rateY() / 10; // 2.5 mm at the usual scale
        const float top = std::min(first->middle() - c.highest * perUv, first->middle() - markHalf);
        const float bottom = std::max(first->middle() - c.lowest * perUv, first->middle() + markHalf);
        EXPECT_NEAR(top - band.top(), band.bottom() - bottom, 1) << c.why << ": centred in the band";
        // Equal margins would also hold for traces spilling out evenly at both ends; this rules
        // that out.
        EXPECT_GE(top, band.top()) << c.why;
        for (const UISTTemplateCellView* cell : view->cells()) {
            EXPECT_FLOAT_EQ(cell->middle(), first->middle()) << c.why;
            EXPECT_FLOAT_EQ(cell->rateY(), first->rateY()) << c.why;
        }
    }
}

TEST_F(WallGroup, CustomWallsFollowTheSettings)
{
    setWalls({std::make_shared<NSCustomWallObject>(QStringLiteral("Septal"), 6, 7, 1),
              std::make_shared<NSCustomWallObject>(QStringLiteral("High"), 0, 4, 11)});
    const NSItemObjects items = view->leadSelectButton()->availableItems();
    // Three fixed walls take numbers 0 to 2, so custom walls are numbered from 3 in the order of
    // the settings list.
    ASSERT_EQ(items.size(), 5);
    EXPECT_EQ(items[3], NSItemObject(QStringLiteral("Septal"), 3));
    EXPECT_EQ(items[4], NSItemObject(QStringLiteral("High"), 4));
    view->changeToGroup(4);
    EXPECT_EQ(shownLeads(), QStringList({"I", "aVL", "V6"}));

    // The chosen wall deleted: back to Inferior.
    view->leadSelectButton()->setTitle(QStringLiteral("High"));
    setWalls({std::make_shared<NSCustomWallObject>(QStringLiteral("Septal"), 6, 7, 1)});
    EXPECT_EQ(view->currentGroup(), 2);
    EXPECT_EQ(view->leadSelectButton()->title(), QStringLiteral("Inferior"));
    EXPECT_EQ(shownLeads(), QStringList({"II", "III", "aVF"}));
}

// After a renewal that moves the chosen wall, title and cells must still show the same wall.
TEST_F(WallGroup, ChosenWallIsFoundAgainByName)
{
    const auto septal = std::make_shared<NSCustomWallObject>(QStringLiteral("Septal"), 6, 7, 1);
    const auto high = std::make_shared<NSCustomWallObject>(QStringLiteral("High"), 0, 4, 11);
    setWalls({septal, high});
    // The title is what identifies the wall after a renewal, so it is set here by hand along with
    // the group number.
    view->leadSelectButton()->setTitle(QStringLiteral("High"));
    view->changeToGroup(4);
    // High moves from 4 to 3. A view that held on to number 4 would show Septal's V1, V2 and II
    // under the title High.
    setWalls({high, septal});
    EXPECT_EQ(view->leadSelectButton()->title(), QStringLiteral("High"));
    EXPECT_EQ(view->currentGroup(), 3);
    EXPECT_EQ(view->leadSelectButton()->inner(), 3);
    EXPECT_EQ(shownLeads(), QStringList({"I", "aVL", "V6"}));
}

// The groups are edited by the user: a lead outside I..V6 must not index the lists.
TEST_F(WallGroup, WallWithALeadOutsideTheTwelveIsNotShown)
{
    view->setShowingTemplatesArray(beats());
    // 6 is a valid lead (V1), while 12 is one past V6 and -1 lies below I. One bad lead is enough
    // to keep the whole wall off the cells, the valid one included.
    setWalls({std::make_shared<NSCustomWallObject>(QStringLiteral("Broken"), 6, 12, -1)});
    test::LogWatch log(QStringLiteral("not shown"));
    view->changeToGroup(3);
    EXPECT_TRUE(log.seen());
    // The group number does change, although the cells do not, so the next templates arrive while
    // a wall that can't be shown is current.
    EXPECT_EQ(view->currentGroup(), 3);
    EXPECT_EQ(shownLeads(), QStringList({"II", "III", "aVF"})) << "the cells keep what they show";
    view->setShowingTemplatesArray(beats()); // the next second
    EXPECT_EQ(shownLeads(), QStringList({"II", "III", "aVF"}));
}

} // namespace
} // namespace corvana
