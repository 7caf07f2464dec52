#include "protocolui/ProtocolListView.h"

#include "ecgtools/controls/StandardStateButton.h"
#include "protocolui/EditorNotifications.h"
#include "protocolui/EditorShadow.h"
#include "protocolui/StageTableView.h"
#include "protocolui/WindowView.h"
#include "tests/protocolui/EditorTestSupport.h"

#include <gtest/gtest.h>

namespace corvana {
namespace {

using test::stageRow;

class EmbeddedStageTable : public ::testing::Test
{
protected:
    void SetUp() override
    {
        test::qtApp();
        ProtocolEditorState::setScale(1.0);
    }
};

TEST_F(EmbeddedStageTable, ButtonsSitAtTheBottomRightAtTheirOwnSize)
{
    const struct
    {
        QSize size;
        QRect confirm;
        QRect cancel;
    } cases[] = {
        {{1000, 600}, {738, 490, 232, 80}, {476, 490, 232, 80}},
        {{2000, 300}, {1738, 190, 232, 80}, {1476, 190, 232, 80}},
        // Narrower than both buttons: cancel starts left of the view.
        {{400, 200}, {138, 90, 232, 80}, {-124, 90, 232, 80}},
    };
    for (const auto& c : cases) {
        WindowView view(QRect(QPoint(), c.size));
        view.setButtonsSpcae(100); // the margin is fixed
        view.layoutButtons();
        view.layoutButtons();
        EXPECT_EQ(view.confirmBtn()->geometry(), c.confirm);
        EXPECT_EQ(view.cancelBtn()->geometry(), c.cancel);
        EXPECT_TRUE(view.confirmBtn()->isHidden()) << "the view shows none of its parts";
    }
    ProtocolEditorState::setScale(0.5);
    WindowView half(QRect(0, 0, 1000, 600));
    half.layoutButtons();
    EXPECT_EQ(half.confirmBtn()->geometry(), QRect(869, 545, 116, 40));
}

TEST_F(EmbeddedStageTable, GrowsWithItsRowsAndThrowsAShadow)
{
    ProtocolListView view(QRect(0, 0, 1000, 0));
    ProtocolElements rows;
    for (int n = 1; n <= 8; ++n)
        rows.append(stageRow(DeviceType::Ergometer, n, 120, 25.0f * n));
    view.setElements(rows);
    view.setStyle(ListStyle::editStress);
    view.tableView()->setGeometry(0, 0, 1000, 8 * 92);
    view.tableView()->reloadData();
    EXPECT_EQ(view.graphicsEffect(), nullptr);

    view.tableView()->tapRow(0);
    view.addStage();
    EXPECT_EQ(view.elements().size(), 9);
    EXPECT_EQ(view.tableView()->height(), 8 * 92) << "nine rows scroll";
    EXPECT_NE(qobject_cast<EditorShadow*>(view.graphicsEffect()), nullptr);

    view.tableView()->tapRow(0);
    view.removeStage();
    EXPECT_EQ(view.tableView()->height(), 8 * 92) << "back to eight keeps the table eight rows high";
    view.tableView()->tapRow(0);
    view.removeStage();
    EXPECT_EQ(view.tableView()->height(), 7 * 92);
    EXPECT_DOUBLE_EQ(view.mutableHeight(), -92);
    EXPECT_EQ(view.addBtn()->geometry().top(), view.height() - 120);
    EXPECT_EQ(view.confirmBtn()->geometry().top(), view.height() - 110);
}

TEST_F(EmbeddedStageTable, TheFourthHitOnOnePointOutsideTheTableEndsEditing)
{
    ProtocolListView view(QRect(0, 0, 1000, 800));
    view.tableView()->setGeometry(0, 100, 1000, 400);
    int resigned = 0;
    QObject listening;
    QObject::connect(&EditorNotifications::center(), &EditorNotifications::resignFirstResponder, &listening,
                     [&resigned] { ++resigned; });
    for (int hit = 0; hit < 3; ++hit)
        EXPECT_TRUE(view.pointInside(QPointF(10, 600)));
    EXPECT_EQ(resigned, 0);
    view.pointInside(QPointF(10, 600));
    EXPECT_EQ(resigned, 1);
    // Points on the table change nothing; another point starts the count again.
    view.pointInside(QPointF(500, 300));
    view.pointInside(QPointF(20, 600));
    for (int hit = 0; hit < 3; ++hit)
        view.pointInside(QPointF(20, 600));
    EXPECT_EQ(resigned, 2);
}

TEST(EditorShadow, FallsAroundTheChosenEdges)
{
    using Edge = EditorShadow::ShadowEdge;
    const QSizeF bounds(100, 50);
    const struct
    {
        Edge edge;
        QRectF rect;
    } cases[] = {
        {Edge::all, {-4, -4, 108, 58}},   {Edge::top, {-4, -4, 108, 8}},   {Edge::left, {-4, -4, 8, 58}},
        {Edge::right, {96, -4, 8, 58}},   {Edge::bottom, {-4, 46, 108, 8}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(EditorShadow::shadowRect(c.edge, bounds, 4), c.rect) << int(c.edge);
}

} // namespace
} // namespace corvana
