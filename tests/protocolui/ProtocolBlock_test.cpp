#include "protocolui/ProtocolBlock.h"

#include "ecgtools/controls/StandardStateButton.h"
#include "ecgtools/controls/UIStandardBlockView.h"
#include "ecgtools/controls/UIStandardSelectButton.h"
#include "protocolui/LanguageManager.h"
#include "protocolui/ProtocolListViewController.h"
#include "protocolui/ProtocolTableViewCell.h"
#include "protocolui/StageTableView.h"
#include "protocolui/UIAddProTextField.h"
#include "protocolui/ZKEditProtocolView.h"
#include "tests/protocolui/EditorTestSupport.h"

#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

namespace corvana {
namespace {

// The editor panel in a shown window on a fresh protocol database, used as a clinician
// would: through its buttons, the stage table editor they open and the alerts they show.
class ProtocolBlocks : public test::EditorTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(EditorTest::SetUp());
        window = test::activeWindow(QSize(760, 640));
        makePanel(DeviceType::Treadmill);
    }

    void makePanel(DeviceType type)
    {
        delete panel;
        panel = new ZKEditProtocolView(QRect(0, 0, 750, 630), 0.5f, type, false, window.get());
        panel->show();
    }

    // The stage table the last action opened.
    ProtocolListViewController* editor() const
    {
        const auto editors = window->findChildren<ProtocolListViewController*>();
        for (ProtocolListViewController* e : editors) {
            if (e->isVisible())
                return e;
        }
        return nullptr;
    }
    // The alert open over the editor or the panel.
    QMessageBox* alert() const
    {
        for (QMessageBox* box : window->findChildren<QMessageBox*>()) {
            if (box->isVisible())
                return box;
        }
        return nullptr;
    }
    void answer(const char* key)
    {
        QMessageBox* box = alert();
        ASSERT_NE(box, nullptr);
        for (QAbstractButton* button : box->buttons()) {
            if (button->text() == localized(key))
                button->click();
        }
        QCoreApplication::processEvents();
    }

    // Types into a field of the open stage table as a user: the first click after opening
    // starts no edit, so the field may take a second; a time's minutes go before its colon.
    void typeInto(QLineEdit* field, const QString& typed)
    {
        test::clickAt(field);
        if (!field->hasFocus())
            test::clickAt(field);
        ASSERT_TRUE(field->hasFocus());
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(field, Qt::Key_Backspace);
        if (!typed.contains(':')) {
            QTest::keyClicks(field, typed);
            return;
        }
        QTest::keyClick(field, Qt::Key_Home);
        QTest::keyClicks(field, typed.section(':', 0, 0));
        QTest::keyClick(field, Qt::Key_End);
        QTest::keyClicks(field, typed.section(':', 1));
    }
    UIECGInputTextField* stageField(int row, int column) const
    {
        return editor()->tableView()->cellAt(row)->texts()[column];
    }
    void save()
    {
        test::clickAt(editor()->confirmBtn());
        QCoreApplication::processEvents();
    }

    std::unique_ptr<QWidget> window;
    QPointer<ZKEditProtocolView> panel;
};

TEST_F(ProtocolBlocks, ShowTheSavedChoicesWithTheirSummaries)
{
    EXPECT_EQ(panel->stressName(), "Bruce");
    EXPECT_EQ(panel->protocolPullView()->title(), "Bruce");
    EXPECT_EQ(panel->maxinfoLab()->text(), "Max.METs:19.4, 9.7km/h, 22.0grade, 7stages, 21min");
    EXPECT_EQ(panel->recoveryName(), "Default");
    EXPECT_EQ(panel->recoveryPullView()->availableItems(), NSItemObjects{NSItemObject("Default", 0)});
    EXPECT_TRUE(panel->recoveryInfoLab()->text().startsWith("Max.METs:"));
    EXPECT_EQ(panel->protocolBgView()->geometry(), QRect(0, 160, 750, 200));
    EXPECT_EQ(panel->recoveryBgView()->geometry(), QRect(0, 330, 750, 200));
    for (StandardStateButton* dimmed : {panel->proDelBtn(), panel->recDelBtn()})
        EXPECT_NEAR(dimmed->titleColor(ControlState::Normal).alphaF(), 0.5, 0.01);
}

TEST_F(ProtocolBlocks, PickingAProtocolChangesTheChoiceAndWritesNothing)
{
    const QStringList saved = db().getSelectedProtocols();
    panel->protocolPullView()->setTitle("Naughton");
    panel->protocolPullView()->changedHandler()("Naughton");
    EXPECT_EQ(panel->stressName(), "Naughton");
    EXPECT_TRUE(panel->maxinfoLab()->text().endsWith("12stages, 24min")) << panel->maxinfoLab()->text().toStdString();
    EXPECT_EQ(db().getSelectedProtocols(), saved);

    // The settings' save records the three choices and hands them on once, before it returns.
    QStringList handed;
    panel->saveWithSetProtocolHandler(
        [&handed](const QString& pretest, const QString& stress, const QString& recovery) {
            handed << pretest << stress << recovery;
        });
    EXPECT_EQ(handed, (QStringList{"Pretest", "Naughton", "Default"}));
    EXPECT_EQ(db().getSelectedProtocols(), handed);
}

TEST_F(ProtocolBlocks, AProtocolIsCreatedEditedCopiedAndDeletedThroughTheDatabase)
{
    // Add starts from the chosen protocol's stages.
    panel->proAddAction();
    ASSERT_NE(editor(), nullptr);
    EXPECT_EQ(editor()->style(), ListStyle::addStress);
    EXPECT_EQ(editor()->theTitleLab()->text(), "Add Protocol");
    EXPECT_EQ(editor()->elements().size(), 7);
    typeInto(editor()->titleNameTF(), "Clinic walk");
    typeInto(stageField(0, 2), "4.5");
    save();
    ASSERT_EQ(editor(), nullptr) << "saved and closed";
    ProtocolElements stored = db().getStressProtocolDataWithTableName("Clinic walk");
    ASSERT_EQ(stored.size(), 7);
    EXPECT_FLOAT_EQ(stored[0]->kmh_or_w, 4.5f);
    EXPECT_FLOAT_EQ(db().getStressProtocolDataWithTableName("Bruce")[0]->kmh_or_w, 2.7f) << "Bruce is untouched";
    EXPECT_EQ(panel->stressName(), "Clinic walk");
    EXPECT_EQ(panel->protocolPullView()->title(), "Clinic walk");
    EXPECT_TRUE(db().getProtocols().contains("Clinic walk"));
    EXPECT_EQ(panel->protocolPullView()->availableItems().size(), db().getProtocols().size());
    EXPECT_NEAR(panel->proDelBtn()->titleColor(ControlState::Normal).alphaF(), 1.0, 0.01);

    // Edit saves under the chosen name, whatever the name field says.
    panel->proEditAction();
    ASSERT_NE(editor(), nullptr);
    EXPECT_EQ(editor()->style(), ListStyle::editStress);
    EXPECT_EQ(editor()->titleNameTF()->text(), "Clinic walk");
    editor()->titleNameTF()->setText("Renamed");
    typeInto(stageField(1, 1), "4:00");
    typeInto(stageField(1, 5), "2:00");
    save();
    ASSERT_EQ(editor(), nullptr);
    stored = db().getStressProtocolDataWithTableName("Clinic walk");
    EXPECT_EQ(stored[1]->second, 240);
    EXPECT_EQ(stored[1]->BPFirst, 120);
    EXPECT_FALSE(db().isExistProtocol("Renamed", DeviceType::Treadmill));
    EXPECT_TRUE(panel->maxinfoLab()->text().endsWith("7stages, 22min"));

    // A copy: Add on the new protocol starts from its stages.
    panel->proAddAction();
    typeInto(editor()->titleNameTF(), "Clinic walk 2");
    save();
    ASSERT_EQ(editor(), nullptr);
    const ProtocolElements copy = db().getStressProtocolDataWithTableName("Clinic walk 2");
    ASSERT_EQ(copy.size(), 7);
    EXPECT_EQ(copy[1]->second, 240);
    EXPECT_FLOAT_EQ(copy[0]->kmh_or_w, 4.5f);

    // Delete asks first; "no" keeps the protocol.
    panel->proDeleteAction();
    ASSERT_NE(alert(), nullptr);
    EXPECT_TRUE(alert()->text().contains("Clinic walk 2"));
    answer("alert_cancel");
    EXPECT_TRUE(db().isExistProtocol("Clinic walk 2", DeviceType::Treadmill));
    EXPECT_EQ(panel->stressName(), "Clinic walk 2");

    // "Yes" deletes it and chooses the first protocol left, as the recorded choice too.
    panel->proDeleteAction();
    answer("alert_confirm");
    EXPECT_FALSE(db().isExistProtocol("Clinic walk 2", DeviceType::Treadmill));
    EXPECT_EQ(panel->stressName(), "Bruce");
    EXPECT_EQ(panel->protocolPullView()->title(), "Bruce");
    EXPECT_FALSE(panel->protocolPullView()->availableItems().contains(NSItemObject("Clinic walk 2", 6)));
    EXPECT_EQ(db().getSelectedProtocols().value(1), "Bruce");
}

TEST_F(ProtocolBlocks, ABuiltInProtocolIsNotDeleted)
{
    panel->proDeleteAction();
    ASSERT_NE(alert(), nullptr);
    EXPECT_EQ(alert()->text(), localized("alert_deleteBuiltIn")) << "no question asked";
    answer("alert_confirm");
    EXPECT_TRUE(db().isExistProtocol("Bruce", DeviceType::Treadmill));
    EXPECT_EQ(panel->stressName(), "Bruce");

    panel->recoveryDeleteAction();
    EXPECT_EQ(alert()->text(), localized("alert_deleteBuiltIn"));
    answer("alert_confirm");
    EXPECT_EQ(db().getRecoveryProtocols(), QStringList{"Default"});
}

TEST_F(ProtocolBlocks, ARefusedSaveShowsWhyAndKeepsTheStages)
{
    panel->proAddAction();
    // Blanks pass the editor's name check; the database refuses them.
    typeInto(editor()->titleNameTF(), "   ");
    typeInto(stageField(2, 2), "7.7");
    save();
    ASSERT_NE(editor(), nullptr) << "the editor stays open";
    ASSERT_NE(alert(), nullptr);
    EXPECT_EQ(alert()->text(), localized("alert_db_nameInvalid"));
    answer("alert_confirm");
    ASSERT_NE(editor(), nullptr);
    EXPECT_FLOAT_EQ(editor()->elements()[2]->kmh_or_w, 7.7f);
    EXPECT_EQ(panel->stressName(), "Bruce");
    EXPECT_EQ(panel->protocolPullView()->title(), "Bruce");

    // With a name the same stages are taken.
    typeInto(editor()->titleNameTF(), "Fast third");
    save();
    EXPECT_EQ(editor(), nullptr);
    EXPECT_FLOAT_EQ(db().getStressProtocolDataWithTableName("Fast third")[2]->kmh_or_w, 7.7f);
}

TEST_F(ProtocolBlocks, ABuiltInProtocolChangesOnlyItsTimings)
{
    makePanel(DeviceType::Ergometer);
    panel->proEditAction();
    ASSERT_NE(editor(), nullptr);
    EXPECT_EQ(editor()->style(), ListStyle::editDefaultStress);
    EXPECT_EQ(editor()->addBtn(), nullptr);
    EXPECT_FALSE(stageField(0, 1)->isUserInteractionEnabled());
    EXPECT_FALSE(stageField(0, 2)->isUserInteractionEnabled());
    typeInto(stageField(0, 4), ":30");
    save();
    ASSERT_EQ(editor(), nullptr);
    EXPECT_EQ(db().getStressProtocolDataWithTableName("25 W / 2 min")[0]->BPFirst, 30);
}

TEST_F(ProtocolBlocks, ANewRecoveryStartsFromTheDefaultStages)
{
    panel->recoveryAddAction();
    ASSERT_NE(editor(), nullptr);
    EXPECT_EQ(editor()->style(), ListStyle::addRecovery);
    EXPECT_EQ(editor()->theTitleLab()->text(), "Add Recovery");
    const ProtocolElements defaults = db().getRecovery();
    ASSERT_EQ(editor()->elements().size(), defaults.size());
    typeInto(editor()->titleNameTF(), "Cool down");
    save();
    EXPECT_EQ(db().getRecoveryProtocols(), (QStringList{"Default", "Cool down"}));
    EXPECT_EQ(panel->recoveryName(), "Cool down");
    EXPECT_EQ(db().getStressProtocolDataWithTableName("Cool down").size(), defaults.size());

    panel->recoveryEditAction();
    EXPECT_EQ(editor()->style(), ListStyle::editRecovery);
    EXPECT_EQ(editor()->theTitleLab()->text(), "Edit Recovery");
}

TEST_F(ProtocolBlocks, ThePretestPhasesAreEditedInTheirOwnTable)
{
    const QString infoBefore = panel->pretestInfoLab()->text();
    panel->pretestEditAction();
    ASSERT_NE(editor(), nullptr);
    EXPECT_EQ(editor()->style(), ListStyle::pretest);
    EXPECT_EQ(editor()->elements().size(), 3);
    // The rest phase stores 45 seconds; a warm-up time the database refuses keeps the table open.
    typeInto(stageField(0, 4), ":45");
    typeInto(stageField(0, 1), "5:00");
    save();
    ASSERT_NE(alert(), nullptr) << "a rest longer than three minutes is refused";
    answer("alert_confirm");
    typeInto(stageField(0, 1), "3:00");
    save();
    ASSERT_EQ(editor(), nullptr);
    EXPECT_EQ(db().getPretestData()[0]->saving, 45);
    EXPECT_EQ(db().getPretestData()[0]->second, 180);
    EXPECT_EQ(panel->pretestInfoLab()->text(), infoBefore);
}

TEST_F(ProtocolBlocks, LooksRight)
{
    test::render(window.get(), "EditorPanel_WithBlocks");
    panel->proAddAction();
    typeInto(editor()->titleNameTF(), "Clinic walk");
    test::render(editor(), "StageEditor_FromBlock");
}

} // namespace
} // namespace corvana
