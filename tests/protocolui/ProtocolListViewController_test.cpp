#include "protocolui/ProtocolListViewController.h"

#include "ecgtools/controls/StandardStateButton.h"
#include "protocolui/EditableUnderline.h"
#include "protocolui/LanguageManager.h"
#include "protocolui/ProTableHeaderView.h"
#include "protocolui/ProtocolTableViewCell.h"
#include "protocolui/StageTableView.h"
#include "protocolui/UIAddProTextField.h"
#include "tests/protocolui/EditorTestSupport.h"

#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

namespace corvana {
namespace {

using test::stageRow;

ProtocolElements treadmillStages(int count)
{
    ProtocolElements rows;
    for (int n = 1; n <= count; ++n)
        rows.append(stageRow(DeviceType::Treadmill, n, 180, 2.0f + n, 10.0f));
    return rows;
}

// The stage table editor presented over a shown window, at full design scale so that sizes
// are the design's own numbers.
class StageEditor : public test::EditorTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(EditorTest::SetUp());
        ProtocolEditorState::setScale(1.0);
        window = test::activeWindow(QSize(1900, 1400));
    }

    ProtocolListViewController* open(ListStyle style, const ProtocolElements& rows, const QString& name = {})
    {
        editor = ProtocolListViewController::create("Edit", rows, style);
        editor->setProtocolName(name);
        editor->titleNameTF()->setText(name);
        editor->setClickConfirm([this] {
            ++confirmed;
            return confirmAnswer;
        });
        editor->setClickCancel([this] { ++cancelled; });
        editor->present();
        return editor;
    }

    // The alert the editor shows, or none.
    QMessageBox* alert() const { return editor ? editor->findChild<QMessageBox*>() : nullptr; }
    void answer(QMessageBox* box, const char* key)
    {
        for (QAbstractButton* button : box->buttons()) {
            if (button->text() == localized(key))
                button->click();
        }
        QCoreApplication::processEvents();
    }
    bool isOpen() const { return editor && editor->isVisible(); }

    std::unique_ptr<QWidget> window;
    QPointer<ProtocolListViewController> editor;
    int confirmed = 0;
    int cancelled = 0;
    bool confirmAnswer = true;
};

TEST_F(StageEditor, GrowsWithItsRowsUpToEight)
{
    const struct
    {
        ListStyle style;
        int rows;
        int height;
        int headerTop;
        bool stageButtons;
        bool nameEntry;
    } cases[] = {
        {ListStyle::addStress, 0, 488, 186, true, true},
        {ListStyle::addStress, 1, 580, 186, true, true},
        {ListStyle::editStress, 3, 764, 186, true, false},
        {ListStyle::editDefaultStress, 7, 1132, 186, false, false},
        {ListStyle::addRecovery, 8, 1224, 186, true, true},
        {ListStyle::editRecovery, 12, 1224, 186, true, false},
        {ListStyle::editDefaultRecovery, 9, 1224, 186, false, false},
        // The pre-test table has no name row: everything moves up by it.
        {ListStyle::pretest, 3, 678, 100, false, false},
    };
    for (const auto& c : cases) {
        open(c.style, treadmillStages(c.rows));
        const int shown = std::min(c.rows, 8);
        EXPECT_EQ(editor->height(), c.height) << int(c.style) << " with " << c.rows;
        EXPECT_EQ(editor->width(), 1870);
        EXPECT_DOUBLE_EQ(editor->mutableHeight(), c.height);
        EXPECT_EQ(editor->contentSize(), QSizeF(1870, c.height));
        EXPECT_EQ(editor->headerView()->geometry(), QRect(30, c.headerTop, 1810, 152));
        EXPECT_EQ(editor->tableView()->geometry(), QRect(30, c.headerTop + 152, 1810, 92 * shown));
        EXPECT_EQ(editor->confirmBtn()->geometry(), QRect(1870 - 262, c.height - 110, 232, 80));
        EXPECT_EQ(editor->cancelBtn()->geometry(), QRect(1870 - 524, c.height - 110, 232, 80));
        EXPECT_EQ(editor->addBtn() != nullptr, c.stageButtons) << int(c.style);
        if (c.stageButtons) {
            EXPECT_EQ(editor->addBtn()->geometry(), QRect(30, c.height - 120, 80, 80));
            EXPECT_EQ(editor->removeBtn()->geometry(), QRect(110, c.height - 120, 80, 80));
        }
        EXPECT_EQ(editor->titleNameTF()->isUserInteractionEnabled(), c.nameEntry) << int(c.style);
        EXPECT_EQ(editor->windowTitle().isEmpty(), false);
        editor->close();
    }
}

TEST_F(StageEditor, AddingCopiesTheSelectedStageAndResizesUpToEightRows)
{
    open(ListStyle::editStress, treadmillStages(7));
    StageTableView* table = editor->tableView();

    // Nothing to copy without a selection.
    editor->addStage();
    EXPECT_EQ(editor->elements().size(), 7);

    table->tapRow(2);
    editor->addStage();
    ASSERT_EQ(editor->elements().size(), 8);
    EXPECT_EQ(editor->height(), 1224);
    EXPECT_EQ(editor->selectedIndex(), -1);
    // A copy in the selected stage's place; the original moved one row down.
    EXPECT_NE(editor->elements()[2], editor->elements()[3]);
    EXPECT_FLOAT_EQ(editor->elements()[2]->kmh_or_w, editor->elements()[3]->kmh_or_w);
    editor->elements()[2]->kmh_or_w = 9.9f;
    EXPECT_FLOAT_EQ(editor->elements()[3]->kmh_or_w, 5.0f) << "the copy is a stage of its own";

    // The ninth row keeps the height; the table scrolls to it.
    table->tapRow(0);
    editor->addStage();
    EXPECT_EQ(editor->elements().size(), 9);
    EXPECT_EQ(editor->height(), 1224);
    EXPECT_EQ(table->height(), 8 * 92);
    EXPECT_GT(table->verticalScrollBar()->value(), 0);

    // Back to eight keeps the height; seven shrinks it by a row.
    table->tapRow(8);
    editor->removeStage();
    EXPECT_EQ(editor->elements().size(), 8);
    EXPECT_EQ(editor->height(), 1224);
    table->tapRow(0);
    editor->removeStage();
    EXPECT_EQ(editor->height(), 1132);
    EXPECT_EQ(table->height(), 7 * 92);
    EXPECT_EQ(editor->confirmBtn()->geometry().top(), 1132 - 110);
    EXPECT_EQ(editor->addBtn()->geometry().top(), 1132 - 120);
}

TEST_F(StageEditor, TheLastStageCannotBeDeleted)
{
    open(ListStyle::editRecovery, treadmillStages(1));
    editor->tableView()->tapRow(0);
    editor->removeStage();
    EXPECT_EQ(editor->elements().size(), 1);
}

TEST_F(StageEditor, ATapSelectsARowAndASecondLetsItGo)
{
    open(ListStyle::editStress, treadmillStages(3));
    StageTableView* table = editor->tableView();
    test::clickAt(table->cellAt(1)->texts()[0]);
    EXPECT_EQ(editor->selectedIndex(), 1);
    EXPECT_TRUE(table->cellAt(1)->isSelected());
    test::clickAt(table->cellAt(2)->texts()[0]);
    EXPECT_EQ(editor->selectedIndex(), 2);
    EXPECT_FALSE(table->cellAt(1)->isSelected());
    test::clickAt(table->cellAt(2)->texts()[0]);
    EXPECT_EQ(editor->selectedIndex(), -1);
    EXPECT_FALSE(table->cellAt(2)->isSelected());

    // Touching a field shows the selected row unselected, but it stays the one a new stage copies.
    table->tapRow(0);
    UIECGInputTextField* field = table->cellAt(2)->texts()[5];
    test::clickAt(field); // the first click after opening starts no edit
    test::clickAt(field);
    QTest::keyClick(field, Qt::Key_End);
    EXPECT_FALSE(table->cellAt(0)->isSelected());
    EXPECT_EQ(editor->selectedIndex(), 0);
}

TEST_F(StageEditor, SavingChecksNameThenExistingNameThenStages)
{
    const auto late = [] {
        ProtocolElements rows = treadmillStages(2);
        rows[1]->BPFirst = rows[1]->second + 1;
        return rows;
    };
    const auto with = [](auto change) {
        ProtocolElements rows = treadmillStages(2);
        change(*rows[1]);
        return rows;
    };
    const struct
    {
        const char* label;
        ListStyle style;
        QString name;
        ProtocolElements rows;
        const char* alertKey; // nullptr: the caller's confirm runs
    } cases[] = {
        {"no name comes first", ListStyle::addStress, "", late(), "alert_noName"},
        {"then a name that exists", ListStyle::addStress, "Bruce", late(), "alert_nameInvalid"},
        {"a recovery's name exists too", ListStyle::addRecovery, "Default", late(), "alert_nameInvalid"},
        {"then the stages", ListStyle::addStress, "Hill walk", late(), "alert_dataFailure"},
        {"an edit keeps its name", ListStyle::editStress, "Bruce", treadmillStages(2), nullptr},
        {"an edit needs one", ListStyle::editStress, "", treadmillStages(2), "alert_noName"},
        {"the pre-test phases have none", ListStyle::pretest, "",
         [] {
             ProtocolElements rows;
             for (int phase = 0; phase < 3; ++phase) {
                 rows.append(stageRow(DeviceType::Treadmill, 0, 120, phase == 2 ? 2.4f : 0.0f));
                 rows.last()->saving = 30;
             }
             return rows;
         }(),
         nullptr},
        {"blanks are a name here", ListStyle::addStress, "   ", treadmillStages(2), nullptr},
        {"no stages pass", ListStyle::addStress, "Empty", {}, nullptr},
        {"times at the very end pass", ListStyle::addStress, "Edge",
         with([](ZKStressProtocolElement& e) { e.BPFirst = e.PrintFirst = e.second; }), nullptr},
        {"a print after the end", ListStyle::editStress, "Bruce",
         with([](ZKStressProtocolElement& e) { e.PrintFirst = e.second + 1; }), "alert_dataFailure"},
        // Times and loads no test can run.
        {"an emptied duration", ListStyle::addStress, "Dashes",
         with([](ZKStressProtocolElement& e) { e.second = e.BPFirst = e.PrintFirst = -1; }), "alert_dataFailure"},
        {"no duration", ListStyle::addStress, "Zero",
         with([](ZKStressProtocolElement& e) { e.second = e.BPFirst = e.PrintFirst = 0; }), "alert_dataFailure"},
        {"an emptied time to target", ListStyle::addStress, "Late",
         with([](ZKStressProtocolElement& e) { e.toTarget = -1; }), "alert_dataFailure"},
        {"a speed past the treadmill", ListStyle::addStress, "Sprint",
         with([](ZKStressProtocolElement& e) { e.kmh_or_w = 30.0f; }), "alert_dataFailure"},
        {"a grade past the treadmill", ListStyle::editStress, "Bruce",
         with([](ZKStressProtocolElement& e) { e.grade = 26.0f; }), "alert_dataFailure"},
        {"a stage past an hour", ListStyle::addStress, "Marathon",
         with([](ZKStressProtocolElement& e) { e.second = 60 * 60 + 1; }), "alert_dataFailure"},
        {"a stage of an hour", ListStyle::addStress, "Long walk",
         with([](ZKStressProtocolElement& e) { e.second = 60 * 60; }), nullptr},
    };
    for (const auto& c : cases) {
        confirmed = 0;
        open(c.style, c.rows, c.name);
        editor->confirmAction();
        QMessageBox* box = alert();
        if (c.alertKey) {
            ASSERT_NE(box, nullptr) << c.label;
            EXPECT_EQ(box->text(), localized(c.alertKey)) << c.label;
            EXPECT_EQ(box->windowTitle(), localized("alert_title"));
            EXPECT_EQ(confirmed, 0) << c.label;
            EXPECT_TRUE(isOpen()) << c.label;
            answer(box, "alert_confirm");
            EXPECT_TRUE(isOpen()) << "the alert's actions only close it: " << c.label;
            EXPECT_EQ(editor->elements().size(), c.rows.size());
            editor->close();
        } else {
            EXPECT_EQ(box, nullptr) << c.label << ": " << box->text().toStdString();
            EXPECT_EQ(confirmed, 1) << c.label;
            EXPECT_FALSE(isOpen()) << c.label;
        }
    }
}

// Minutes typed into a duration may make a stage of hours: the field turns red and Save
// refuses it with the editor's alert until the duration is an hour or less.
TEST_F(StageEditor, SavingRefusesAStageTypedLongerThanAnHour)
{
    open(ListStyle::addStress, treadmillStages(2), "Long walk");
    ProtocolTableViewCell* row = editor->tableView()->cellAt(0);
    UIECGInputTextField* duration = row->texts()[1];
    ASSERT_EQ(duration->text(), "3:00");
    test::clickAt(duration); // the first click after opening starts no edit
    test::clickAt(duration);
    ASSERT_TRUE(duration->hasFocus());
    duration->setCursorPosition(0);
    QTest::keyClicks(duration, "6");
    duration->clearFocus();
    ASSERT_EQ(duration->text(), "63:00");
    EXPECT_EQ(editor->elements()[0]->second, 63 * 60);
    EXPECT_FALSE(duration->isValidate());

    editor->confirmAction();
    QMessageBox* box = alert();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text(), localized("alert_dataFailure"));
    EXPECT_EQ(confirmed, 0);
    answer(box, "alert_confirm");
    ASSERT_TRUE(isOpen());

    test::clickAt(duration);
    ASSERT_TRUE(duration->hasFocus());
    duration->setCursorPosition(2);
    QTest::keyClick(duration, Qt::Key_Backspace);
    QTest::keyClicks(duration, "0");
    duration->clearFocus();
    ASSERT_EQ(duration->text(), "60:00");
    EXPECT_TRUE(duration->isValidate());
    editor->confirmAction();
    EXPECT_EQ(alert(), nullptr);
    EXPECT_EQ(confirmed, 1);
    EXPECT_FALSE(isOpen());
}

TEST_F(StageEditor, ARefusedConfirmKeepsTheEditorOpenWithItsRows)
{
    confirmAnswer = false;
    open(ListStyle::addStress, treadmillStages(3), "Refused");
    editor->confirmAction();
    EXPECT_EQ(confirmed, 1);
    EXPECT_TRUE(isOpen());
    EXPECT_EQ(editor->elements().size(), 3);
}

TEST_F(StageEditor, CancelAsksOnlyOnceAStageWasTouched)
{
    open(ListStyle::editStress, treadmillStages(2), "Bruce");
    editor->cancelAction();
    EXPECT_FALSE(isOpen());
    EXPECT_EQ(cancelled, 1);

    UIECGInputTextField::setProtocolEdited(true);
    open(ListStyle::editStress, treadmillStages(2), "Bruce");
    QTest::keyClick(editor, Qt::Key_Escape);
    QMessageBox* box = alert();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text(), localized("alert_unsaved"));
    answer(box, "alert_cancel");
    EXPECT_TRUE(isOpen());
    EXPECT_EQ(cancelled, 1);

    editor->cancelAction();
    answer(alert(), "alert_confirm");
    EXPECT_FALSE(isOpen());
    EXPECT_EQ(cancelled, 2);
}

TEST_F(StageEditor, MarksTheColumnsTheModeLetsTheUserType)
{
    const struct
    {
        ListStyle style;
        bool treadmill;
        QList<EditableUnderline::Range> ranges;
    } cases[] = {
        {ListStyle::pretest, true, {{1, 2}, {4, 7}, {8, 9}}},
        {ListStyle::pretest, false, {{1, 2}, {3, 6}, {7, 8}}},
        {ListStyle::addStress, true, {{0, std::nullopt}}},
        {ListStyle::editRecovery, false, {{0, std::nullopt}}},
        {ListStyle::editDefaultStress, true, {{4, std::nullopt}}},
        {ListStyle::editDefaultRecovery, false, {{3, std::nullopt}}},
        {ListStyle::defaults, true, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(EditableUnderline::ranges(c.style, c.treadmill), c.ranges) << int(c.style);

    db().setCurrentDeviceType(DeviceType::Ergometer);
    open(ListStyle::editDefaultStress, {stageRow(DeviceType::Ergometer, 1, 120, 50)}, "50 W / 3 min");
    const qreal unit = editor->headerView()->elementWidth();
    EXPECT_DOUBLE_EQ(unit, 1810.0 / 9);
    EXPECT_EQ(editor->lineView()->geometry(), QRect(30, 186, 1810, 4));
    EXPECT_EQ(editor->lineView()->marks(), (QList<QRectF>{QRectF(3 * unit, 0, 1810 - 3 * unit, 4)}));
}

TEST_F(StageEditor, LooksRight)
{
    ProtocolEditorState::setScale(0.5);
    const struct
    {
        const char* name;
        DeviceType type;
        ListStyle style;
    } cases[] = {
        {"StageEditor_AddTreadmill", DeviceType::Treadmill, ListStyle::addStress},
        {"StageEditor_PretestErgometer", DeviceType::Ergometer, ListStyle::pretest},
        {"StageEditor_BuiltInErgometer", DeviceType::Ergometer, ListStyle::editDefaultStress},
    };
    for (const auto& c : cases) {
        db().setCurrentDeviceType(c.type);
        const QString first = db().getProtocols().first();
        const bool pretest = c.style == ListStyle::pretest;
        open(c.style, pretest ? db().getPretestData() : db().getStressProtocolDataWithTableName(first),
             c.style == ListStyle::addStress ? QString() : first);
        if (!pretest)
            editor->tableView()->tapRow(1);
        test::render(editor, c.name);
        editor->close();
    }
}

} // namespace
} // namespace corvana
