#include "app/settings/UISettingsStringsListView.h"
#include "ecgtools/controls/StandardStateButton.h"
#include "ecgtools/controls/UIStandardBlockView.h"
#include "ecgtools/controls/UIStandardEditTableView.h"

#include "tests/app/settings/SettingsFixture.h"

#include <QApplication>
#include <QInputDialog>

#include <gtest/gtest.h>

#include <memory>

namespace corvana {
namespace {

using test::kPanel;
using test::kScale;

constexpr const char* kKey = "Test_reasonArray";

QVariantList texts(const QStringList& list)
{
    return QVariantList(list.cbegin(), list.cend());
}

class TextList : public test::SectionTest
{
protected:
    std::unique_ptr<UISettingsStringsListView> make()
    {
        return std::make_unique<UISettingsStringsListView>(kPanel, *settings, kScale, QString::fromLatin1(kKey),
                                                           QStringLiteral("Test reason"));
    }
    static QStringList shown(const UISettingsStringsListView& view) { return *view.marksTableView()->itemsArray(); }
    QStringList storedList() const { return stored(kKey).toStringList(); }
    static QInputDialog* newMarkDialog()
    {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (auto* dialog = qobject_cast<QInputDialog*>(w); dialog && dialog->isVisible())
                return dialog;
        }
        return nullptr;
    }
};

TEST_F(TextList, TableGrowsWithTheEntriesUpToACap)
{
    const std::pair<int, int> cases[] = {{0, 200}, {1, 200}, {2, 142}, {6, 422}, {17, 1192}, {30, 1250}};
    for (const auto& [count, height] : cases) {
        SCOPED_TRACE(count);
        QStringList entries;
        for (int i = 0; i < count; ++i)
            entries << QStringLiteral("Reason %1").arg(i);
        store({{kKey, texts(entries)}});
        const auto view = make();
        EXPECT_EQ(view->marksTableView()->count(), count);
        EXPECT_EQ(view->marksTableView()->height(), qRound(height * kScale));
        EXPECT_EQ(view->stBlock()->height(), qRound((height + 255) * kScale));
        EXPECT_GT(view->addButton()->y(), view->marksTableView()->geometry().bottom());
        EXPECT_LT(view->addButton()->geometry().bottom(), view->stBlock()->height());
    }
}

TEST_F(TextList, MissingKeyIsAnEmptyListUntilTheFirstEntry)
{
    store({{kKey, QVariant()}});
    const auto view = make();
    EXPECT_EQ(view->marksTableView()->count(), 0);
    EXPECT_FALSE(view->customStringsArray().has_value());
    view->addItem(QStringLiteral("Chest pain evaluation"));
    EXPECT_EQ(view->customStringsArray(), QStringList{QStringLiteral("Chest pain evaluation")});
}

TEST_F(TextList, AddedTextGoesBeforeTheSelectedRowOrFirst)
{
    store({{kKey, texts({"A", "B", "C"})}});
    const auto view = make();
    view->addItem(QStringLiteral("first"));
    EXPECT_EQ(storedList(), (QStringList{"first", "A", "B", "C"}));
    view->marksTableView()->selectRow(2);
    view->addItem(QStringLiteral("before B"));
    EXPECT_EQ(storedList(), (QStringList{"first", "A", "before B", "B", "C"}));
}

TEST_F(TextList, RemovingATextRemovesEveryCopyAndStoresTheList)
{
    store({{kKey, texts({"Fatigue", "Chest pain", "Fatigue"})}});
    const auto view = make();
    view->removeItem(QStringLiteral("Fatigue"));
    EXPECT_EQ(shown(*view), QStringList{"Chest pain"});
    EXPECT_EQ(storedList(), QStringList{"Chest pain"});

    store({{kKey, QVariant()}});
    view->removeItem(QStringLiteral("Dizziness"));
    EXPECT_EQ(stored(kKey), QVariant(texts({"Chest pain"}))) << "stored all the same";
}

TEST_F(TextList, ScreenEditsReachTheSettingsOnlyWithSave)
{
    store({{kKey, texts({"A", "B", "C"})}});
    const auto view = make();
    view->addButton()->click();
    QInputDialog* dialog = newMarkDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("New Mark"));
    EXPECT_EQ(dialog->okButtonText(), QStringLiteral("Create"));
    dialog->setTextValue(QStringLiteral("Syncope"));
    dialog->accept();
    EXPECT_EQ(shown(*view), (QStringList{"Syncope", "A", "B", "C"}));

    view->addButton()->click();
    ASSERT_NE(newMarkDialog(), nullptr);
    newMarkDialog()->setTextValue(QStringLiteral("ignored"));
    newMarkDialog()->reject();

    view->marksTableView()->selectRow(1);
    view->downButton()->click();
    EXPECT_EQ(shown(*view), (QStringList{"Syncope", "B", "A", "C"}));
    view->upButton()->click();
    view->upButton()->click();
    EXPECT_EQ(shown(*view), (QStringList{"A", "Syncope", "B", "C"}));
    view->removeButton()->click();
    EXPECT_EQ(shown(*view), (QStringList{"Syncope", "B", "C"}));
    EXPECT_EQ(storedList(), (QStringList{"A", "B", "C"}));

    view->save();
    view->marksTableView()->selectRow(0);
    view->removeButton()->click();
    EXPECT_EQ(storedList(), (QStringList{"Syncope", "B", "C"})) << "the settings hold a copy";
    view->reloadFromDictionary();
    EXPECT_EQ(shown(*view), (QStringList{"Syncope", "B", "C"})) << "a cancel takes the unsaved edit back";
}

TEST_F(TextList, EntriesOutliveARestart)
{
    make()->addItem(QStringLiteral("Known coronary artery disease"));
    restart();
    const auto view = make();
    EXPECT_EQ(shown(*view).first(), QStringLiteral("Known coronary artery disease"));
    EXPECT_EQ(view->customStringsArray()->size(), shown(*view).size());
}

} // namespace
} // namespace corvana
