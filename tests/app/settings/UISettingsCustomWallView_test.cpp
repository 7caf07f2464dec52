#include "app/settings/AddCustomWallTableViewCell.h"
#include "app/settings/CustomWallTableViewCell.h"
#include "app/settings/NSCustomWallObject.h"
#include "app/settings/UISettingsCustomWallView.h"
#include "ecgtools/controls/StandardStateButton.h"
#include "ecgtools/controls/UIStandardBlockView.h"
#include "ecgtools/controls/UIStandardButton.h"
#include "ecgtools/controls/UIStandardInputTextField.h"
#include "ecgtools/controls/UIStandardSelectButton.h"

#include "tests/app/settings/SettingsFixture.h"

#include <QApplication>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>

#include <gtest/gtest.h>

namespace corvana {
namespace {

using test::kPanel;
using test::kScale;
using test::pick;

QVariantMap group(const char* name, int lead1, int lead2, int lead3)
{
    return {{QStringLiteral("wall_name"), QString::fromLatin1(name)},
            {QStringLiteral("wall_lead_1"), lead1},
            {QStringLiteral("wall_lead_2"), lead2},
            {QStringLiteral("wall_lead_3"), lead3}};
}

QVariantList groups(int count)
{
    QVariantList list;
    for (int i = 0; i < count; ++i)
        list.append(group("Group", 0, 1, 2));
    return list;
}

class CustomWallSection : public test::SectionTest
{
protected:
    CustomWallTableViewCell* cellAt(const UISettingsCustomWallView& view, int row) const
    {
        auto* list = view.myTableView();
        return qobject_cast<CustomWallTableViewCell*>(list->itemWidget(list->item(row)));
    }
    static void answer(const QString& button)
    {
        ASSERT_NE(test::shownAlert(QStringLiteral("Remove template")), nullptr);
        test::answer(button);
    }
};

// Design height of the table: short below two groups, then one row each, up to a cap.
TEST_F(CustomWallSection, TableGrowsWithTheGroupsUpToACap)
{
    const std::pair<int, int> cases[] = {{0, 200}, {1, 200}, {2, 299}, {10, 1091}, {12, 1250}, {20, 1250}};
    for (const auto& [count, height] : cases) {
        SCOPED_TRACE(count);
        store({{"custom_wall_key", groups(count)}});
        const UISettingsCustomWallView view(kPanel, *settings, kScale);
        EXPECT_EQ(view.myTableView()->count(), count + 1);
        EXPECT_EQ(view.myTableView()->height(), qRound(height * kScale));
        EXPECT_EQ(view.block()->height(), qRound((height + 180) * kScale));
        EXPECT_NE(qobject_cast<AddCustomWallTableViewCell*>(
                      view.myTableView()->itemWidget(view.myTableView()->item(count))),
                  nullptr);
    }
}

TEST_F(CustomWallSection, AddAppendsAnUnnamedAnteriorGroup)
{
    store({{"custom_wall_key", QVariantList{group("Inferior", 1, 2, 5)}}});
    UISettingsCustomWallView view(kPanel, *settings, kScale);
    auto* add = qobject_cast<AddCustomWallTableViewCell*>(view.myTableView()->itemWidget(view.myTableView()->item(1)));
    ASSERT_NE(add, nullptr);
    add->addButton()->click();
    ASSERT_EQ(view.customWallsArray()->size(), 2);
    const NSCustomWallObject& added = *view.customWallsArray()->last();
    EXPECT_EQ(added.name(), QStringLiteral("UnNamed"));
    EXPECT_EQ((std::array{added.lead1(), added.lead2(), added.lead3()}), (std::array<int64_t, 3>{6, 7, 8}));
    EXPECT_EQ(cellAt(view, 1)->nameInput()->text(), QStringLiteral("UnNamed"));
    EXPECT_EQ(cellAt(view, 1)->cell1Button()->title(), QStringLiteral("V1"));
    EXPECT_EQ(view.myTableView()->height(), qRound(299 * kScale));
}

TEST_F(CustomWallSection, RemoveAsksFirstAndTakesExactlyThatGroup)
{
    store({{"custom_wall_key", QVariantList{group("A", 0, 1, 2), group("B", 3, 4, 5), group("C", 6, 7, 8)}}});
    UISettingsCustomWallView view(kPanel, *settings, kScale);
    cellAt(view, 1)->deleteButton()->click();
    answer(QStringLiteral("Cancel"));
    EXPECT_EQ(view.customWallsArray()->size(), 3);

    cellAt(view, 1)->deleteButton()->click();
    answer(QStringLiteral("Remove"));
    ASSERT_EQ(view.customWallsArray()->size(), 2);
    EXPECT_EQ(view.customWallsArray()->at(0)->name(), QStringLiteral("A"));
    EXPECT_EQ(view.customWallsArray()->at(1)->name(), QStringLiteral("C"));
    EXPECT_EQ(view.myTableView()->count(), 3);
    EXPECT_EQ(cellAt(view, 1)->wall()->name(), QStringLiteral("C"));
}

TEST_F(CustomWallSection, EditsReachTheSharedGroupsAtOnceAndTheSettingsOnSave)
{
    const QVariantList before{group("Inferior", 1, 2, 5)};
    store({{"custom_wall_key", before}});
    UISettingsCustomWallView view(kPanel, *settings, kScale);
    const std::shared_ptr<CustomWalls> heldByPanel = view.customWallsArray();
    int saved = 0;
    QObject::connect(&view, &UISettingsCustomWallView::customWallsChanged, [&saved] { ++saved; });

    cellAt(view, 0)->nameInput()->setText(QStringLiteral("Lateral"));
    pick(cellAt(view, 0)->cell3Button(), 10);
    EXPECT_EQ(heldByPanel->first()->name(), QStringLiteral("Lateral"));
    EXPECT_EQ(heldByPanel->first()->lead3(), 10);
    EXPECT_EQ(stored("custom_wall_key"), QVariant(before));
    EXPECT_EQ(saved, 0);

    view.save();
    EXPECT_EQ(saved, 1);
    restart();
    const UISettingsCustomWallView reopened(kPanel, *settings, kScale);
    ASSERT_EQ(reopened.customWallsArray()->size(), 1);
    const NSCustomWallObject& wall = *reopened.customWallsArray()->first();
    EXPECT_EQ(wall.name(), QStringLiteral("Lateral"));
    EXPECT_EQ((std::array{wall.lead1(), wall.lead2(), wall.lead3()}), (std::array<int64_t, 3>{1, 2, 10}));
}

TEST_F(CustomWallSection, ReloadGivesANewListAndLeavesTheOldOneAlone)
{
    store({{"custom_wall_key", QVariantList{group("A", 0, 1, 2)}}});
    UISettingsCustomWallView view(kPanel, *settings, kScale);
    const std::shared_ptr<CustomWalls> old = view.customWallsArray();
    store({{"custom_wall_key", QVariant()}});
    view.reloadFromDictionary();
    EXPECT_NE(view.customWallsArray(), old);
    EXPECT_TRUE(view.customWallsArray()->isEmpty());
    EXPECT_EQ(old->size(), 1);
    view.save();
    EXPECT_EQ(stored("custom_wall_key"), QVariant(QVariantList()));
}

TEST(NSCustomWallObject, FileGroupsAreReadSafely)
{
    QVariantMap unnamed = group("", 15, -1, 3);
    unnamed.remove(QStringLiteral("wall_name"));
    unnamed[QStringLiteral("wall_lead_2")] = QStringLiteral("aVF");
    unnamed.remove(QStringLiteral("wall_lead_3"));
    const NSCustomWallObject wall(unnamed);
    EXPECT_TRUE(wall.name().isNull());
    EXPECT_EQ((std::array{wall.lead1(), wall.lead2(), wall.lead3()}), (std::array<int64_t, 3>{0, 0, 0}))
        << "leads outside the twelve read as lead I";
    const QVariantMap written = wall.dict();
    EXPECT_FALSE(written.contains(QStringLiteral("wall_name"))) << "a group without a name is written without one";
    EXPECT_EQ(written.value(QStringLiteral("wall_lead_1")), QVariant(qint64(0)));

    EXPECT_EQ(NSCustomWallObject(group("Septal", 6, 7, 2)).dict(), (QVariantMap{{"wall_name", "Septal"},
                                                                                {"wall_lead_1", qint64(6)},
                                                                                {"wall_lead_2", qint64(7)},
                                                                                {"wall_lead_3", qint64(2)}}));
}

} // namespace
} // namespace corvana
