#include "ecgtools/controls/UIStandardEditTableView.h"
#include "ecgtools/controls/UIStandardEditTableViewCell.h"

#include "tests/ecgtools/controls/WithApp.h"

#include <gtest/gtest.h>

namespace corvana {

namespace {

class EditList : public testing::Test, private WithApp
{
protected:
    void SetUp() override
    {
        *items = {"a", "b", "c", "d"};
        list.setItemsArray(items);
    }

    std::shared_ptr<QStringList> items = std::make_shared<QStringList>();
    UIStandardEditTableView list{QRectF(0, 0, 400, 300)};
};

TEST_F(EditList, AddWithoutSelectionGoesFirst)
{
    list.addItem("new");
    EXPECT_EQ(*items, (QStringList{"new", "a", "b", "c", "d"}));
    EXPECT_EQ(list.count(), 5);
}

TEST_F(EditList, AddGoesBeforeTheSelectedRow)
{
    list.selectRow(2);
    list.addItem("new");
    EXPECT_EQ(*items, (QStringList{"a", "b", "new", "c", "d"}));
    EXPECT_EQ(list.selectedRow(), -1);
}

TEST_F(EditList, RemoveNeedsASelection)
{
    list.removeItem();
    EXPECT_EQ(items->size(), 4);
    list.selectRow(1);
    list.removeItem();
    EXPECT_EQ(*items, (QStringList{"a", "c", "d"}));
    EXPECT_EQ(list.count(), 3);
}

struct MoveCase
{
    const char* name;
    int selected;
    bool down;
    QStringList after;
    int selectedAfter;
    friend void PrintTo(const MoveCase& c, std::ostream* os) { *os << c.name; }
};

class Moves : public EditList, public testing::WithParamInterface<MoveCase>
{
};

TEST_P(Moves, SwapWithTheNeighbour)
{
    const MoveCase& c = GetParam();
    if (c.selected >= 0)
        list.selectRow(c.selected);
    if (c.down)
        list.moveDown();
    else
        list.moveUp();
    EXPECT_EQ(*items, c.after);
    EXPECT_EQ(list.selectedRow(), c.selectedAfter);
}

INSTANTIATE_TEST_SUITE_P(
    EditList, Moves,
    testing::Values(MoveCase{"DownWithoutSelection", -1, true, {"a", "b", "c", "d"}, -1},
                    MoveCase{"LastDown", 3, true, {"a", "b", "c", "d"}, 3},
                    MoveCase{"FirstUp", 0, false, {"a", "b", "c", "d"}, 0},
                    MoveCase{"SecondDown", 1, true, {"a", "c", "b", "d"}, 2},
                    MoveCase{"ThirdUp", 2, false, {"a", "c", "b", "d"}, 1}),
    [](const testing::TestParamInfo<MoveCase>& info) { return std::string(info.param.name); });

TEST_F(EditList, RowsAtHalfScale)
{
    list.setScale(0.5f);
    EXPECT_EQ(list.visualItemRect(list.item(0)).height(), 35);
    const auto* cell = qobject_cast<UIStandardEditTableViewCell*>(list.itemDelegate());
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->font().pixelSize(), 17);
    EXPECT_EQ(UIStandardEditTableViewCell::markedText("x"), QString::fromUtf8("\u2022  x"));
    EXPECT_EQ(cell->labelRect(QRectF(0, 0, 400, 35)), QRectF(7.5, 7.5, 392.5, 20));
}

} // namespace

} // namespace corvana
