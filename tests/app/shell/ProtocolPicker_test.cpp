/*
 * Drives the main screen's protocol picker by mouse clicks and checks what follows in its list,
 * the progress bar, the ramp dialog and the start of a test. The cases meet in two shared places,
 * the settings store and the protocol database, so a case writes there before the code that reads
 * it runs: either before it first asks for the screen, or followed by a settings reload and
 * deviceChanged(). The two ProtocolList cases build a list on its own, without the screen. The
 * damaged-protocol cases run once per window width.
 */
#include "app/control/StressTestStarter.h"
#include "app/monitor/UIMainProgressView.h"
#include "app/shell/LiveScreen.h"
#include "app/shell/UIProtocolButton.h"
#include "app/shell/UIProtocolListTableViewController.h"
#include "app/shell/UIProtocolTableViewCell.h"
#include "app/shell/UIRampAutoAskViewController.h"
#include "app/shell/UIStartControlButton.h"
#include "app/shell/UIStartControlView.h"
#include "app/records/StressTest.h"

#include <QPushButton>
#include "tests/app/shell/ShellFixture.h"
#include "tests/libs/stagora/StagoraTestSupport.h"

#include <QListWidget>
#include <QPointer>
#include <QTest>

namespace corvana {
namespace test {

namespace {

// Adds the picker's steps to ShellTest. The helpers fetch the picker from screen() on each call
// instead of keeping a pointer, since a device change may put another picker in its place.
class ProtocolPickerTest : public ShellTest
{
protected:
    // Writes to the store alone. Settings already loaded don't follow until
    // reloadSettingsFromDictionary(), and a screen already built needs deviceChanged() after that.
    void useErgometer()
    {
        settings().store().setValue(QStringLiteral("device_last_type"), QStringLiteral("Ergometer"));
        settings().store().setValue(QStringLiteral("device_last_name"), QStringLiteral("ZKBicycle"));
    }
    // Centred to the point: an odd width leaves half a point.
    static void expectCentred(const QWidget* widget, const QWidget* in)
    {
        // QRect::center() and the halved width both round to whole pixels, so the two may differ
        // by one although the widget is centred.
        EXPECT_LE(std::abs(widget->geometry().center().x() - in->width() / 2), 1);
    }

    // The protocol blocks the progress bar shows.
    QList<UIProtocalLevelView*> blocks() { return screen().live().bar().protocolBlocks(); }
    UIProtocolListTableViewController* openList()
    {
        QTest::mouseClick(screen().protocolSelectButton(), Qt::LeftButton);
        return screen().protocolSelectButton()->list();
    }
    // Picks by exact name through the open list, as a user would. It returns void because the
    // ASSERT macros need that, so a failure ends this helper and not the calling test.
    void pick(const QString& name)
    {
        UIProtocolListTableViewController* list = openList();
        ASSERT_NE(list, nullptr);
        const auto found = list->tableView()->findItems(name, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << name.toStdString();
        // visualItemRect() answers in the viewport's coordinates, which is why the click goes to
        // the viewport and not to the list widget itself.
        const QRect row = list->tableView()->visualItemRect(found.first());
        QTest::mouseClick(list->tableView()->viewport(), Qt::LeftButton, {}, row.center());
    }
};

} // namespace

TEST_F(ProtocolPickerTest, PickingAProtocolLaysItOutWithThePretestAndRecovery)
{
    ViewController& main = screen();
    UIProtocolButton* picker = main.protocolSelectButton();
    EXPECT_EQ(picker->title(), QStringLiteral("Bruce"));
    expectCentred(picker, &main);

    UIProtocolListTableViewController* list = openList();
    ASSERT_NE(list, nullptr);
    ASSERT_NE(list->tableView()->currentItem(), nullptr);
    EXPECT_EQ(list->tableView()->currentItem()->text(), QStringLiteral("Bruce"));
    saveScreenshot(list, QStringLiteral("protocol_list"));
    list->close();

    // The last item, so that the title has to change from Bruce for the check after the pick to
    // hold.
    const QString other = picker->availableItems().last().str();
    pick(other);
    EXPECT_EQ(picker->title(), other);
    // The expected count comes from the database and not from a fixed number, so it follows
    // whichever protocol stands last.
    const qsizetype stages = ProtocolDBManager::share().getStressProtocolDataWithTableName(other).size();
    const qsizetype recovery = ProtocolDBManager::share().getRecovery().size();
    EXPECT_EQ(blocks().size(), 3 + stages + recovery) << "three pre-test phases, the stages and the recovery";
    expectCentred(picker, &main);
    saveScreenshot(&main, QStringLiteral("main_protocol_picked"));
}

TEST_F(ProtocolPickerTest, DisabledWhileATestRecordsAndOpensNoList)
{
    ViewController& main = screen();
    main.state().systemStartPressedState();
    EXPECT_FALSE(main.protocolSelectButton()->isEnabled());
    // Qt gives no click to a disabled button, so list() is still null: this case never opened one
    // before.
    QTest::mouseClick(main.protocolSelectButton(), Qt::LeftButton);
    EXPECT_EQ(main.protocolSelectButton()->list(), nullptr);
    main.state().systemInitOrHomeState();
    EXPECT_TRUE(main.protocolSelectButton()->isEnabled());
}

TEST_F(ProtocolPickerTest, ADeviceChangeRebuildsThePickerForTheNewKind)
{
    ViewController& main = screen();
    UIProtocolButton* treadmillPicker = main.protocolSelectButton();
    // A plain refresh must keep the same picker object. The pointer is compared, not the title, so
    // a rebuilt picker with equal content would fail here.
    main.refreshAllViews();
    EXPECT_EQ(main.protocolSelectButton(), treadmillPicker);

    useErgometer();
    // As the settings' Confirm does before it tells the main screen.
    settings().reloadSettingsFromDictionary();
    main.deviceChanged();
    QStringList names;
    for (const NSItemObject& item : main.protocolSelectButton()->availableItems())
        names << item.str();
    EXPECT_TRUE(names.contains(StressTestCreator::kRampAutoName));
    EXPECT_FALSE(names.contains(QStringLiteral("Bruce")));
    // Bruce is not offered for the ergometer, so the title can't be carried over and falls to the
    // first protocol of the new kind.
    EXPECT_EQ(main.protocolSelectButton()->title(), names.first());
    expectCentred(main.protocolSelectButton(), &main);
}

TEST(ProtocolList, HeightFollowsTheRowsUpToItsLimit)
{
    // These cases have no fixture, and Qt needs its application object before the first widget is
    // made.
    qtApp();
    // At scale 1 each row adds 50 to a fixed 20: 3 rows give 3 * 50 + 20 = 170 and none give 20.
    // Fifty rows would come to 2520 and are held at 2200.
    const std::pair<int, int> cases[] = {{50, 2200}, {3, 170}, {0, 20}};
    for (const auto& [rows, height] : cases) {
        UIProtocolListTableViewController list(1.0f);
        NSItemObjects items;
        for (int i = 0; i < rows; ++i)
            items.append(NSItemObject(QStringLiteral("P%1").arg(i), float(i)));
        list.setAvailableItems(items);
        EXPECT_EQ(list.preferredSize(), QSize(316, height)) << rows;
    }
}

TEST(ProtocolList, SelectsTheCurrentNameWhateverItsCase)
{
    qtApp();
    UIProtocolListTableViewController list(1.0f);
    list.setAvailableItems({NSItemObject(QStringLiteral("Bruce"), 0), NSItemObject(QStringLiteral("RAMP1"), 1)});
    list.setSelectedString(QStringLiteral("ramp1"));
    EXPECT_EQ(list.tableView()->currentRow(), 1);
    // Row 1 is still selected from the step before, so -1 shows that an unknown name clears the
    // selection and does not leave the old one standing.
    list.setSelectedString(QStringLiteral("Naughton"));
    EXPECT_EQ(list.tableView()->currentRow(), -1);
}

TEST_F(ProtocolPickerTest, RampWithoutStoredPowerAsksFirstThenLaysOutTheRamp)
{
    useErgometer();
    screen();
    // The lists hold pointers to the block widgets, so comparing them tells whether the bar was
    // laid out anew, even when the number of blocks stays the same.
    const auto before = blocks();
    pick(StressTestCreator::kRampAutoName);
    EXPECT_EQ(blocks(), before) << "nothing laid out before the ramp's values";
    // The dialog need not be up when the click on the list returns, hence the wait before its
    // button is used.
    ASSERT_TRUE(waitUntil([&] { return screen().rampDialog() && screen().rampDialog()->isVisible(); }));
    QTest::mouseClick(screen().rampDialog()->nextButton(), Qt::LeftButton);

    const auto ramp = blocks();
    EXPECT_NE(ramp, before);
    // Next was pressed without typing, so the dialog's own proposal of 75 W and 15 min is what
    // gets stored. These two keys decide that the second pick asks nothing.
    EXPECT_FLOAT_EQ(QSettings().value(StressTestStarter::kRampPowerKey).toFloat(), 75.0f);
    EXPECT_EQ(QSettings().value(StressTestStarter::kRampDurationKey).toInt(), 15);

    // Stored: a later pick lays the ramp out at once.
    pick(StressTestCreator::kRampAutoName);
    EXPECT_FALSE(screen().rampDialog() && screen().rampDialog()->isVisible());
    EXPECT_NE(blocks(), ramp) << "laid out again at once";
    EXPECT_EQ(blocks().size(), ramp.size());
}

} // namespace test
} // namespace corvana

namespace corvana {
namespace test {

// While a test records the picker is disabled: a device change told then leaves the picker and
// the bar on the running test, so its results and events still reach it.
TEST_F(ProtocolPickerTest, ADeviceChangeDuringATestLeavesThePickerAndTheBarAlone)
{
    Patient* patient = readyPatient();
    ASSERT_TRUE(patient->save());
    ViewController& main = screen();
    main.newSchemeActionWithPatient(patient);
    ASSERT_NE(main.startControlView(), nullptr);
    click(main.startControlView()->startButton());
    ASSERT_EQ(main.state().currentState(), MainScreenState::kResting);
    StressTest* test = main.currentTest();
    ASSERT_NE(test, nullptr);
    ASSERT_EQ(main.live().bar().currentStressTest(), test);
    UIProtocolButton* picker = main.protocolSelectButton();

    // The same three steps that bring the ergometer's protocols to the picker when no test runs.
    // Here the picker's pointer, the bar's test and the state must all come through unchanged.
    useErgometer();
    settings().reloadSettingsFromDictionary();
    main.deviceChanged();
    EXPECT_EQ(main.protocolSelectButton(), picker);
    EXPECT_EQ(main.live().bar().currentStressTest(), test);
    EXPECT_EQ(main.state().currentState(), MainScreenState::kResting);
}

} // namespace test
} // namespace corvana

namespace corvana {
namespace test {

namespace {

const QString kDamaged = QStringLiteral("Clinic walk");
// Must match the program's wording exactly; it is compared with the list's reason and with the
// alert. Stage 2 is the row at position 1, as positions count from 0.
const QString kDamagedText = QStringLiteral("Damaged protocol: bad duration in stage 2");

// A stored protocol whose second stage another program set to no time: its rows are refused,
// and a test made from it would have no exercise stage. Parameter: the window's width.
class DamagedProtocolPickerTest : public ProtocolPickerTest, public ::testing::WithParamInterface<int>
{
protected:
    void SetUp() override
    {
        // Set before any case calls screen(), so that the window takes the width under test.
        screenWidth = GetParam();
        ProtocolDBManager& protocols = ProtocolDBManager::share();
        protocols.setCurrentDeviceType(DeviceType::Treadmill);
        ASSERT_EQ(protocols.saveProtocol(kDamaged, stages({{60, 2.4f, 1.0f}, {120, 3.0f, 2.0f}}), ProtocolKind::Stress),
                  ProtocolDBResult::Success);
        // Saved as a sound protocol first, then changed by raw SQL past the protocol manager: the
        // second stage's 120 s become 0 while its row stays in place.
        RawDatabase raw(docs.filePath(ProtocolDBManager::kFileName));
        raw.run(QStringLiteral("UPDATE stage SET seconds = 0 WHERE position = 1 AND protocol_id = "
                               "(SELECT id FROM protocol WHERE name = 'Clinic walk')"));
    }
    QString suffix() const { return QStringLiteral("_%1").arg(GetParam()); }
};

} // namespace

TEST_P(DamagedProtocolPickerTest, ListShowsItUnusableWithTheReasonAndItCannotBePicked)
{
    // A QPointer turns null when the list is destroyed, so it can be tested after the click
    // without touching a deleted widget.
    QPointer<UIProtocolListTableViewController> list = openList();
    ASSERT_NE(list, nullptr);
    const auto found = list->tableView()->findItems(kDamaged, Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1);
    QListWidgetItem* item = found.first();
    EXPECT_FALSE(item->flags() & Qt::ItemIsEnabled);
    EXPECT_EQ(item->data(UIProtocolTableViewCell::kFaultRole).toString(), kDamagedText);
    saveScreenshot(list, QStringLiteral("protocol_list_damaged") + suffix());

    // Every row, the damaged one's reason included, lies whole inside the list.
    const QRect viewport = list->tableView()->viewport()->rect();
    for (int row = 0; row < list->tableView()->count(); ++row)
        EXPECT_TRUE(viewport.contains(list->tableView()->visualItemRect(list->tableView()->item(row)))) << row;

    const QRect damagedRow = list->tableView()->visualItemRect(item);
    // The row's item is not enabled, so the click must neither close the list nor change the
    // title.
    QTest::mouseClick(list->tableView()->viewport(), Qt::LeftButton, {}, damagedRow.center());
    EXPECT_TRUE(list) << "the list stays open";
    EXPECT_EQ(screen().protocolSelectButton()->title(), QStringLiteral("Bruce")) << "not picked";
}

TEST_P(DamagedProtocolPickerTest, StartWithItMakesNoTestAndSaysWhy)
{
    // Names the damaged protocol as the one last chosen for the treadmill. This is the way to have
    // it current, since the list refuses to pick it.
    settings().store().setValue(QStringLiteral("settings_protocol_running_Treadmill"), kDamaged);
    Patient* patient = readyPatient();
    ASSERT_TRUE(patient->save());
    ViewController& main = screen();
    ASSERT_EQ(main.protocolSelectButton()->title(), kDamaged);
    main.newSchemeActionWithPatient(patient);
    ASSERT_NE(main.startControlView(), nullptr);
    click(main.startControlView()->startButton());

    EXPECT_EQ(main.currentTest(), nullptr) << "no test goes straight into recovery";
    // The refused start leaves the screen where it stood with the patient ready, not in resting or
    // recovery.
    EXPECT_EQ(main.state().currentState(), MainScreenState::kPrepared);
    EXPECT_TRUE(waitUntil([] { return visibleAlert() == kDamagedText; })) << visibleAlert().toStdString();
    saveScreenshot(&main, QStringLiteral("start_with_damaged_protocol") + suffix());
}

INSTANTIATE_TEST_SUITE_P(Widths, DamagedProtocolPickerTest, ::testing::Values(1366, 1920, 2560));

} // namespace test
} // namespace corvana
