// The live ST panel: the grid's layout, the lead switch, binding and clearing, and lists that
// are not of twelve.
#include "app/stview/UISTMainAllLeadsView.h"
#include "app/stview/UISTMainSingleLeadView.h"
#include "app/stview/UISTMainView.h"
#include "app/stview/UISTTemplateCellView.h"
#include "ecgtools/realtime/UIECGBackgroundView.h"

#include "tests/app/stview/STViewFixture.h"
#include "tests/support/LogWatch.h"

#include <QLabel>

namespace corvana {
namespace {

using test::STViews;

class Panel : public STViews
{
protected:
    // Positions go in first and templates last, so when the templates reach the panel the marks,
    // levels and slopes for them are already set. Z and J are sample indexes, while the third
    // position is in milliseconds after J.
    void feed(UISTMainView& panel, const STTemplates& templates, const STLevels& levels, const STSlopes& slopes)
    {
        panel.setPosZ(100);
        panel.setPosJ(120);
        panel.setPosJms(60);
        panel.setShowingSTuvsArray(levels);
        panel.setShowingSTslopesArray(slopes);
        panel.setShowingTemplatesArray(templates);
    }
    // Unbinds the test before zeroing the positions and emptying the lists, in the same order as
    // feed().
    void clear(UISTMainView& panel)
    {
        panel.setCurrentStressTest(nullptr);
        panel.setPosZ(0);
        panel.setPosJ(0);
        panel.setPosJms(0);
        panel.setShowingSTuvsArray({});
        panel.setShowingSTslopesArray({});
        panel.setShowingTemplatesArray({});
    }
};

TEST_F(Panel, GridLayoutAtScaleOne)
{
    const QList<QRectF> frames = UISTMainAllLeadsView::cellFrames(QSizeF(1470, 1290), 30, 17);
    ASSERT_EQ(frames.size(), 12);
    // Three columns of 436 from x = 30 end at 1338. Four rows of 294.75 from y = 81 end at 1260,
    // which is 30 short of the height of 1290.
    EXPECT_EQ(frames[0], QRectF(30, 81, 436, 294.75));
    EXPECT_EQ(frames[2].x(), 30 + 2 * 436);
    EXPECT_EQ(frames[3], QRectF(30, 81 + 294.75, 436, 294.75)) << "aVR starts the second row";
    EXPECT_EQ(frames[11].topLeft(), QPointF(30 + 2 * 436, 81 + 3 * 294.75)) << "V6 at the bottom right";

    UISTMainView panel(QRectF(0, 0, 1470, 1290), 1.0f);
    // The paper is inset by 30 on every side: 1470 - 60 = 1410 and 1290 - 60 = 1230.
    EXPECT_EQ(panel.allLeadsView()->bgView()->geometry(), QRect(30, 30, 1410, 1230));
    const QStringList names = {"I", "II", "III", "aVR", "aVL", "aVF", "V1", "V2", "V3", "V4", "V5", "V6"};
    for (int lead = 0; lead < 12; ++lead)
        EXPECT_EQ(panel.allLeadsView()->cellsArray()[lead]->leadName(), names[lead]);
    EXPECT_EQ(panel.speed_rateLabel()->text(), QStringLiteral("25mm/s  10mm/mV"));
}

TEST_F(Panel, OpensOnV5AndSwitchesToTheGrid)
{
    UISTMainView panel(QRectF(0, 0, 1470, 1290), 1.0f);
    EXPECT_EQ(panel.currentLead(), 10);
    EXPECT_TRUE(panel.allLeadsView()->isHidden());
    EXPECT_FALSE(panel.oneLeadView()->isHidden());
    EXPECT_EQ(panel.oneLeadView()->currentLead(), 10);
    // 12 is one past the last lead index, so it can't be handed to the one-lead view as a lead.
    // That view keeps 10 until a real lead is chosen.
    panel.setCurrentLead(12);
    EXPECT_FALSE(panel.allLeadsView()->isHidden());
    EXPECT_TRUE(panel.oneLeadView()->isHidden());
    EXPECT_EQ(panel.oneLeadView()->currentLead(), 10) << "the one-lead view is not told";
    panel.setCurrentLead(2);
    EXPECT_EQ(panel.oneLeadView()->currentLead(), 2);
}

TEST_F(Panel, BindingTheSameTestTwiceResetsOnce)
{
    UISTMainView panel(QRectF(0, 0, 1470, 1290), 1.0f);
    StressTest* test = testWithReference(500, beats());
    panel.setCurrentStressTest(test);
    // The data goes in between the two binds: a reset by the second would lose the twelve
    // templates and put Z back from 100.
    feed(panel, beats(300, -120), STLevels(12, -120), STSlopes(12, 0.1f));
    panel.setCurrentStressTest(test); // a second bind would reset the one-lead view
    EXPECT_EQ(panel.oneLeadView()->showingTemplatesArray().size(), 12);
    EXPECT_EQ(panel.oneLeadView()->posZ(), 100);
}

TEST_F(Panel, CellPicksUpItsRestingTemplateWithTheFirstCurrentOnes)
{
    UISTMainView panel(QRectF(0, 0, 1470, 1290), 1.0f);
    panel.setCurrentStressTest(testWithReference(500, beats()));
    UISTTemplateCellView* cell = panel.allLeadsView()->cellsArray()[4];
    // Emptying the resting template by hand leaves the feed below as its only source, so the check
    // on aVL (index 4) shows that the cell is refilled without a new bind.
    cell->setStaticTemplatesArray({});
    feed(panel, beats(300, -120), STLevels(12, -120), STSlopes(12, 0.1f));
    EXPECT_EQ(cell->staticTemplatesArray(), beats()[4]);
    EXPECT_FLOAT_EQ(cell->rateECG(), 500);
}

TEST_F(Panel, NoLevelsReturnEveryRowToNormal)
{
    UISTMainView panel(QRectF(0, 0, 1470, 1290), 1.0f);
    panel.setCurrentStressTest(testWithReference(500, beats()));
    feed(panel, beats(300, -200), STLevels(12, -200), STSlopes(12, 0.0f));
    UISTTemplateCellView* cell = panel.allLeadsView()->cellsArray()[0];
    // Without this check the loop below would also pass for cells that had never left the normal
    // state.
    EXPECT_FALSE(cell->isSTNormal());
    // Only the levels are withdrawn; slopes and templates stay as fed.
    panel.setShowingSTuvsArray({});
    for (UISTTemplateCellView* each : panel.allLeadsView()->cellsArray()) {
        EXPECT_EQ(each->showingSTuv(), 0);
        EXPECT_TRUE(each->isSTNormal());
    }
}

TEST_F(Panel, ClearEmptiesTheGridAndANewTestDrawsAgain)
{
    UISTMainView panel(QRectF(0, 0, 1470, 1290), 1.0f);
    panel.setCurrentLead(12);
    panel.setCurrentStressTest(testWithReference(500, beats()));
    feed(panel, beats(300, -120), STLevels(12, -120), STSlopes(12, 0.1f));
    clear(panel);
    // Drawing and label visibility are read only after settling, both here and after the second
    // feed.
    settle();
    for (UISTTemplateCellView* cell : panel.allLeadsView()->cellsArray()) {
        EXPECT_FALSE(cell->drawing().visible);
        EXPECT_TRUE(cell->nameLabel()->isHidden());
        EXPECT_FALSE(cell->staticTemplatesArray().isEmpty()) << "the resting template stays";
    }
    panel.setCurrentStressTest(testWithReference(500, beats()));
    feed(panel, beats(300, -120), STLevels(12, -120), STSlopes(12, 0.1f));
    settle();
    for (UISTTemplateCellView* cell : panel.allLeadsView()->cellsArray()) {
        EXPECT_TRUE(cell->drawing().currentShift.has_value());
        EXPECT_FALSE(cell->nameLabel()->isHidden());
    }
}

// Lists come from the ST library and the recording files: one that is not of twelve must not be
// read past its end, and is treated as absent.
TEST_F(Panel, ListsNotOfTwelveAreTreatedAsAbsent)
{
    UISTMainView panel(QRectF(0, 0, 1470, 1290), 1.0f);
    panel.setCurrentStressTest(testWithReference(500, beats()));
    // The lists err in both directions, with 11 templates, 11 levels and 13 slopes, so a check for
    // short lists alone would not pass.
    const STTemplates eleven = beats(300, -120).mid(0, 11);
    // The watch must exist before the feed, as the message is logged while the lists are being
    // set.
    test::LogWatch log(QStringLiteral("instead of 12"));
    feed(panel, eleven, STLevels(11, -120), STSlopes(13, -0.5f));
    EXPECT_TRUE(log.seen());
    // Even the first cells, for which a short list does hold a value, must show none: a list of
    // the wrong length is dropped whole, not used as far as it goes.
    for (UISTTemplateCellView* cell : panel.allLeadsView()->cellsArray()) {
        EXPECT_TRUE(cell->showingTemplatesArray().isEmpty());
        EXPECT_EQ(cell->showingSTuv(), 0);
        EXPECT_FLOAT_EQ(cell->showingSTslope(), 0.0f);
    }
}

} // namespace
} // namespace corvana
