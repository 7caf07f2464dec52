/*
 * Drives the phrase picker, which edits a text by ticking phrases in a list, and compares the text
 * it hands back with exact strings, stray spaces included. The fixture's open() builds a fresh
 * picker on a given text, and the three handlers set there append to lists that the tests read
 * afterwards. Some steps go through real mouse and key events, others call the picker's action
 * methods directly. The last test takes the picker from presentFor() instead and wires it to a
 * settings list and a text field of its own.
 */
#include "app/report/UIItemSelectorTableViewCell.h"
#include "app/report/UIItemsSelectorViewController.h"
#include "app/settings/SettingsStore.h"
#include "app/settings/UISettingsStringsListView.h"
#include "ecgtools/controls/StandardStateButton.h"
#include "ecgtools/controls/UIStandardInputTextField.h"
#include "tests/app/report/PageImages.h"
#include "tests/support/QtApp.h"

#include <QLabel>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace corvana {
namespace {

constexpr float kScale = 0.5f;

// A picker over the phrases, opened on `text`, that records every text it hands back.
class PhrasePicker : public ::testing::Test
{
protected:
    void SetUp() override { test::qtApp(); }

    // Builds a new picker in place of the last one. The handlers go in after the phrases and the
    // text, so nothing handed back during set-up is recorded. handed_ starts empty again here,
    // while added_ and removed_ keep growing over a second open() in the same test.
    void open(const QStringList& phrases, const QString& text)
    {
        handed_.clear();
        picker_ = std::make_unique<UIItemsSelectorViewController>(kScale);
        picker_->setItemsArray(phrases);
        picker_->setExistString(text);
        picker_->setHandler([this](const QString& s) { handed_.append(s); });
        picker_->setNewItemHandler([this](const QString& s) { added_.append(s); });
        picker_->setRemoveItemHandler([this](const QString& s) { removed_.append(s); });
    }
    // Gives the first row with the phrase, so of two equal phrases the upper one, or -1 when there
    // is none.
    int rowOf(const QString& phrase) const
    {
        for (int i = 0; i < picker_->rowCount(); ++i)
            if (picker_->cell(i)->string() == phrase)
                return i;
        return -1;
    }
    // The phrase must be in the list, because rowOf()'s -1 would go straight into cell().
    bool ticked(const QString& phrase) const { return picker_->cell(rowOf(phrase))->include(); }
    void type(const QString& text)
    {
        // Key clicks add to what the field already holds, so a text left from an earlier round has
        // to go first.
        picker_->newItemInput()->clear();
        QTest::keyClicks(picker_->newItemInput(), text);
    }

    std::unique_ptr<UIItemsSelectorViewController> picker_;
    QStringList handed_, added_, removed_;
};

TEST_F(PhrasePicker, TickingAndUntickingEditTheTextLive)
{
    open({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}, QString());
    EXPECT_FALSE(ticked(QStringLiteral("A")));
    // A click anywhere on the row is a tap.
    QTest::mouseClick(picker_->cell(rowOf(QStringLiteral("A"))), Qt::LeftButton, {}, QPoint(20, 10));
    // The separating space is put in front even when the text was empty.
    EXPECT_EQ(handed_, QStringList{QStringLiteral(" A")});
    EXPECT_TRUE(ticked(QStringLiteral("A")));

    // A space and a comma both end a phrase: all three are found in "A B, C".
    open({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}, QStringLiteral("A B, C"));
    for (const char* phrase : {"A", "B", "C"})
        EXPECT_TRUE(ticked(QString::fromLatin1(phrase))) << phrase;
    picker_->tapRow(rowOf(QStringLiteral("A")));
    // Unticking cuts the phrase alone and leaves the space that followed it. Ticking again appends
    // at the end, not at the old place, so "A B, C" becomes " B, C" and then " B, C A".
    EXPECT_EQ(picker_->existString(), QStringLiteral(" B, C"));
    picker_->tapRow(rowOf(QStringLiteral("A")));
    EXPECT_EQ(picker_->existString(), QStringLiteral(" B, C A"));
}

// A phrase inside a longer word is neither ticked nor cut.
TEST_F(PhrasePicker, APhraseInsideALongerWordIsLeftAlone)
{
    open({QStringLiteral("Angina"), QStringLiteral("Anginal pain")}, QStringLiteral("Anginal pain"));
    EXPECT_FALSE(ticked(QStringLiteral("Angina")));
    EXPECT_TRUE(ticked(QStringLiteral("Anginal pain")));
    picker_->tapRow(rowOf(QStringLiteral("Angina")));
    // The search must pass over the "Angina" in "Anginal" both times: the tap appends a separate
    // word, and the next tap cuts that word and leaves its space behind.
    EXPECT_EQ(handed_.last(), QStringLiteral("Anginal pain Angina"));
    picker_->tapRow(rowOf(QStringLiteral("Angina")));
    EXPECT_EQ(handed_.last(), QStringLiteral("Anginal pain "));
    EXPECT_TRUE(ticked(QStringLiteral("Anginal pain")));
}

TEST_F(PhrasePicker, AddingAPhraseAppendsItWithASeparatorAndOffersItFirst)
{
    open({QStringLiteral("B")}, QStringLiteral("A"));
    type(QStringLiteral("Tired legs"));
    ASSERT_TRUE(picker_->newItemButton()->isEnabled());
    QTest::mouseClick(picker_->newItemButton(), Qt::LeftButton);
    // A new phrase is set between commas, "A" + ", " + "Tired legs" + ", ", whereas ticking an
    // existing row puts a single space in front.
    EXPECT_EQ(picker_->existString(), QStringLiteral("A, Tired legs, "));
    EXPECT_EQ(handed_, QStringList{QStringLiteral("A, Tired legs, ")});
    EXPECT_EQ(added_, QStringList{QStringLiteral("Tired legs")});
    EXPECT_EQ(picker_->cell(0)->string(), QStringLiteral("Tired legs"));
    // The new row stands above "B" and is ticked at once, since the text now holds its phrase.
    EXPECT_TRUE(picker_->cell(0)->include());
    EXPECT_TRUE(picker_->newItemInput()->text().isEmpty());
    EXPECT_FALSE(picker_->newItemButton()->isEnabled());
    test::keepForLooking(picker_->grab().toImage(), QStringLiteral("phrase_picker_added"));
}

TEST_F(PhrasePicker, RejectedPhrasesLeaveTheAddButtonDisabled)
{
    open({}, QString());
    // A phrase with a comma, one of 51 characters and one of blanks alone.
    for (const QString& text : {QStringLiteral("pain, severe"), QString(51, QLatin1Char('a')), QStringLiteral("   ")}) {
        type(text);
        EXPECT_FALSE(picker_->newItemButton()->isEnabled()) << text.toStdString();
        // Calling the action goes past the disabled button, so the action has to refuse the text
        // by itself.
        picker_->newItemButtonAction();
        EXPECT_TRUE(added_.isEmpty()) << text.toStdString();
    }
    EXPECT_EQ(picker_->rowCount(), 0);
}

TEST_F(PhrasePicker, RemovingTakesOneRowAndCutsOnlyTheWholePhrase)
{
    // "A" is listed twice on purpose: removing one row must leave the other.
    open({QStringLiteral("A"), QStringLiteral("Ang"), QStringLiteral("A")}, QStringLiteral("Angina pectoris, A"));
    // Unticked phrase: the text keeps the longer word that holds it.
    QTest::mouseClick(picker_->cell(rowOf(QStringLiteral("Ang")))->removeButton(), Qt::LeftButton);
    EXPECT_EQ(handed_.last(), QStringLiteral("Angina pectoris, A"));
    // With "Ang" gone both remaining rows are "A". The cut takes the last word of the text and
    // spares the capital A of "Angina".
    picker_->removeCell(picker_->cell(0));
    EXPECT_EQ(handed_.last(), QStringLiteral("Angina pectoris, "));
    EXPECT_EQ(removed_, QStringList({QStringLiteral("Ang"), QStringLiteral("A")}));
    EXPECT_EQ(picker_->itemsArray(), QStringList{QStringLiteral("A")});
    EXPECT_EQ(picker_->rowCount(), 1);
}

TEST_F(PhrasePicker, ConfirmHandsBackTheTextAndCancelTheOpeningText)
{
    open({QStringLiteral("A")}, QStringLiteral("start"));
    picker_->confirmButtonAction();
    EXPECT_EQ(handed_, QStringList{QStringLiteral("start")});
    open({QStringLiteral("A")}, QStringLiteral("start"));
    picker_->tapRow(0);
    QTest::mouseClick(picker_->cancelButton(), Qt::LeftButton);
    // The tick was already handed out live as "start A", so Cancel has to hand out the opening
    // text again to undo it. The second open() emptied handed_, which is why Confirm's text is
    // missing here.
    EXPECT_EQ(handed_, QStringList({QStringLiteral("start A"), QStringLiteral("start")}));
}

// Wired to a real settings list: Cancel restores the field, the added phrase stays offered.
TEST_F(PhrasePicker, AddedPhrasesStayInTheSettingsListAfterCancel)
{
    // The settings file lies in a temporary folder that goes away with the test. The folder is
    // declared before the store and so outlives it.
    QTemporaryDir folder;
    SettingsStore store(folder.filePath(QStringLiteral("settings.plist")));
    store.setValue(QStringLiteral("ConclusionArray"), QStringList{QStringLiteral("Negative test")});
    UISettingsStringsListView list(QRectF(0, 0, 800, 600), store, kScale, QStringLiteral("ConclusionArray"),
                                   QStringLiteral("Conclusion"));
    // Stands in for a report's text field: the handler overwrites it with each text handed back.
    QString field = QStringLiteral("Before");
    UIItemsSelectorViewController* picker = UIItemsSelectorViewController::presentFor(
        QStringLiteral("Conclusion:"), list, field, [&field](const QString& text) { field = text; });
    EXPECT_EQ(picker->titleLabel()->text(), QStringLiteral("Conclusion:"));
    EXPECT_EQ(picker->itemsArray(), QStringList{QStringLiteral("Negative test")});
    QTest::keyClicks(picker->newItemInput(), QStringLiteral("Positive test"));
    picker->newItemButtonAction();
    // The field follows the picker before anything is confirmed.
    EXPECT_EQ(field, QStringLiteral("Before, Positive test, "));
    test::keepForLooking(picker->grab().toImage(), QStringLiteral("phrase_picker"));
    // A QPointer turns null when its object is deleted. After Cancel the raw pointer may dangle,
    // so the test waits on this one for the picker to go.
    QPointer<UIItemsSelectorViewController> alive(picker);
    picker->cancelButtonAction();
    EXPECT_EQ(field, QStringLiteral("Before"));
    EXPECT_TRUE(list.customStringsArray().value_or(QStringList()).contains(QStringLiteral("Positive test")));
    EXPECT_TRUE(test::waitUntil([&] { return alive.isNull(); }));
}

} // namespace
} // namespace corvana
