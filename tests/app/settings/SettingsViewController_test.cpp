#include "app/settings/SettingsViewController.h"
#include "app/settings/UISettingDemoSignalView.h"
#include "app/settings/UISettingFilterView.h"
#include "app/settings/UISettingsCustomWallView.h"
#include "app/settings/UISettingsDeviceView.h"
#include "app/settings/UISettingsECGRecordingView.h"
#include "app/settings/UISettingsECGReview.h"
#include "app/settings/UISettingsECGView.h"
#include "app/settings/UISettingsEventView.h"
#include "app/settings/UISettingsMeasureView.h"
#include "app/settings/UISettingsMenuTableView.h"
#include "app/settings/UISettingsMenuTableViewCell.h"
#include "app/settings/UISettingsPrintView.h"
#include "app/settings/UISettingsStringsListView.h"
#include "app/settings/UISettingsUnitView.h"
#include "devices/StressECGDeviceManager.h"
#include "ecgtools/controls/StandardStateButton.h"
#include "ecgtools/controls/UIStandardCheckBoxButton.h"
#include "ecgtools/controls/UIStandardInputTextField.h"
#include "ecgtools/controls/UIStandardLabel.h"
#include "ecgtools/controls/UIStandardRadioSelectButton.h"
#include "protocolui/ZKEditProtocolView.h"

#include "tests/app/settings/SettingsScreenFixture.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace corvana {
namespace {

using namespace test;

using SettingsScreen = SettingsScreenTest;

// The panel on show, by section number; 0 when none is.
int shownSection(const SettingsViewController& s)
{
    int shown = 0;
    for (int section = 1; section <= 21; ++section) {
        if (!s.panel(section)->isHidden()) {
            EXPECT_EQ(shown, 0) << "two panels shown: " << shown << " and " << section;
            shown = section;
        }
    }
    return shown;
}

TEST_F(SettingsScreen, BuildsItsSectionsOnceAndLinksTheSTUnit)
{
    SettingsViewController& settings = screen();
    EXPECT_EQ(settings.eventView(), nullptr);
    settings.viewDidLoad();
    UISettingsEventView* event = settings.eventView();
    ASSERT_NE(event, nullptr);
    ASSERT_NE(settings.unitView(), nullptr);
    ASSERT_NE(settings.measureView(), nullptr);
    settings.viewDidLoad();
    EXPECT_EQ(settings.eventView(), event);

    EXPECT_EQ(event->stEleInput()->text(), QStringLiteral("1"));
    settings.unitView()->mVButton()->click();
    EXPECT_EQ(event->stEleInput()->text(), QStringLiteral("0.1"));
    EXPECT_EQ(event->stUnitLabels().constLast()->text(), QStringLiteral("mV"));
    event->stEleInput()->setText(QStringLiteral("0.3"));
    event->save();
    EXPECT_DOUBLE_EQ(settings.store().value(QStringLiteral("ST_ELEVATION_KEY")).toDouble(), 0.3);
}

TEST_F(SettingsScreen, EachTextListEditsItsOwnKey)
{
    SettingsViewController& settings = screen();
    settings.viewDidLoad();
    const std::pair<UISettingsStringsListView*, const char*> lists[] = {
        {settings.markView(), "MarkArray"},
        {settings.customDiagnosisView(), "CustomDisagnosis_KEY"},
        {settings.testReasonView(), "Test_reasonArray"},
        {settings.stopReasonView(), "End_of_test_reasonArray"},
        {settings.medicalHistoryView(), "Medical_historyArray"},
        {settings.testResultView(), "Test_resultArray"},
        {settings.conclusionView(), "ConclusionArray"},
        {settings.medView(), "MedsArray"},
        {settings.attendingView(), "AttendingArray"},
    };
    for (const auto& [list, key] : lists) {
        ASSERT_NE(list, nullptr) << key;
        EXPECT_EQ(list->currentKey(), QLatin1String(key));
        EXPECT_EQ(list->customStringsArray(), settings.store().value(QLatin1String(key)).toStringList());
    }
    // The seed runs the simulated ECG, so a new user sees a trace without hardware.
    EXPECT_TRUE(settings.demoView()->openDemo());
    EXPECT_EQ(settings.printView()->width(), settings.ecgView()->width());
}

TEST_F(SettingsScreen, SectionNumbersNameTheirPanels)
{
    SettingsViewController& s = screen();
    s.viewDidLoad();
    const std::pair<int, QWidget*> panels[] = {
        {1, s.demoView()},        {2, s.filterView()},          {3, s.measureView()},
        {4, s.eventView()},       {5, s.unitView()},            {6, s.markView()},
        {7, s.customDiagnosisView()}, {8, s.printView()},       {9, s.protocolView()},
        {10, s.ecgView()},        {11, s.deviceView()},         {12, s.customWallView()},
        {13, s.ecgReview()},      {14, s.ecgRecordingView()},   {15, s.testReasonView()},
        {16, s.stopReasonView()}, {17, s.medicalHistoryView()}, {18, s.testResultView()},
        {19, s.conclusionView()}, {20, s.medView()},            {21, s.attendingView()},
    };
    for (const auto& [section, view] : panels) {
        EXPECT_EQ(s.panel(section), view) << section;
        ASSERT_NE(view, nullptr) << section;
    }
    EXPECT_EQ(s.panel(0), nullptr);
    EXPECT_EQ(s.panel(22), nullptr);
    EXPECT_EQ(s.protocolView()->size(), QSize(750, 630));
}

// The menu's rows, and which of them respond in each state of the main screen.
TEST(SettingsMenu, RowsOpenTheirSections)
{
    const std::pair<const char*, int> rows[] = {{"Demo", 1},  {"Device", 11}, {"Protocol", 9}, {"Filter", 2},
                                                {"Unit", 5},  {"Ment", 3},    {"Event", 4},    {"Print", 8},
                                                {"Term", 7},  {"Symptom", 6}, {"Triplet", 12}};
    for (int row = 0; row < UISettingsMenuTableView::kRowCount; ++row) {
        QString name;
        EXPECT_EQ(UISettingsMenuTableView::targetViewFor(row, &name), rows[row].second) << row;
        EXPECT_EQ(name, QLatin1String(rows[row].first));
        EXPECT_EQ(UISettingsMenuTableView::indexPathFor(rows[row].second), row);
    }
    EXPECT_EQ(UISettingsMenuTableView::indexPathFor(10), std::nullopt);
}

struct StateCase
{
    int state;
    bool allRows;   // every row responds
    bool printRow;  // the Print row responds
    friend void PrintTo(const StateCase& c, std::ostream* os) { *os << "state " << c.state; }
};

class SettingsScreenInState : public SettingsScreenTest, public testing::WithParamInterface<StateCase>
{
};

// Rows respond by state; a tap on a row that does not respond selects it and changes nothing,
// and the panels behind such rows, the Demo panel the screen opens on among them, are read-only.
TEST_P(SettingsScreenInState, RowsRespondAndPanelsAcceptEditsByState)
{
    const StateCase c = GetParam();
    SettingsViewController& s = open(c.state);
    UISettingsMenuTableView* menu = s.menuTableView();
    EXPECT_EQ(shownSection(s), 1);
    EXPECT_EQ(menu->selectedRow(), 0);
    EXPECT_EQ(s.resetButton()->isEnabled(), c.allRows);
    for (int row = 0; row < UISettingsMenuTableView::kRowCount; ++row) {
        UISettingsMenuTableViewCell* cell = menu->cellAt(row);
        const bool responds = c.allRows || (c.printRow && cell->tag() == 8);
        SCOPED_TRACE(cell->text().toStdString());
        EXPECT_EQ(cell->enable(), responds);
        EXPECT_EQ(cell->textColor().alphaF(), responds ? 1.0f : 0.4f);
        EXPECT_EQ(s.panel(cell->tag())->isEnabled(), responds);
        const int before = shownSection(s);
        click(cell);
        EXPECT_EQ(menu->selectedRow(), row);
        EXPECT_EQ(shownSection(s), responds ? cell->tag() : before);
    }
    const bool demoBefore = s.demoView()->onDemoButton()->isSelected();
    s.demoView()->offDemoButton()->click();
    s.saveAndExit();
    EXPECT_EQ(stored("DemoSignal").toBool(), c.allRows ? false : demoBefore);
    EXPECT_FALSE(s.isVisible()) << "Confirm works in every state";
}

INSTANTIATE_TEST_SUITE_P(States, SettingsScreenInState,
                         testing::Values(StateCase{0, true, true}, StateCase{5, true, true},
                                         StateCase{6, false, true}, StateCase{1, false, false},
                                         StateCase{2, false, false}, StateCase{3, false, false},
                                         StateCase{4, false, false}, StateCase{8, false, false}),
                         [](const testing::TestParamInfo<StateCase>& info) {
                             return "State" + std::to_string(info.param.state);
                         });

TEST_F(SettingsScreen, OpensOnTheDemoPanelEachTimeAndHidesAllForOtherNumbers)
{
    SettingsViewController& s = open(SettingsMainScreen::Home);
    click(s.menuTableView()->cellAt(7));
    EXPECT_EQ(shownSection(s), 8);
    s.exit();
    EXPECT_FALSE(s.isVisible());
    open(SettingsMainScreen::Home);
    EXPECT_EQ(shownSection(s), 1);
    EXPECT_EQ(s.menuTableView()->selectedRow(), 0);
    for (const int outside : {0, 22}) {
        s.mainViewChangedTo(outside);
        EXPECT_EQ(shownSection(s), 0) << outside;
    }
    s.mainViewChangedTo(13);
    EXPECT_EQ(shownSection(s), 13) << "panels without a row still switch by number";
}

// Opening Protocol after another exercise device was chosen gives a new editor; without a
// change the editor stays.
TEST_F(SettingsScreen, ProtocolPanelIsRebuiltAfterTheDeviceChanged)
{
    SettingsViewController& s = open(SettingsMainScreen::Home);
    s.mainViewChangedTo(9);
    const ZKEditProtocolView* first = s.protocolView();
    s.mainViewChangedTo(11);
    s.mainViewChangedTo(9);
    EXPECT_EQ(s.protocolView(), first);
    s.mainViewChangedTo(11);
    pick(s.deviceView()->nameSelector(), 2);
    s.mainViewChangedTo(9);
    EXPECT_NE(s.protocolView(), first);
    EXPECT_EQ(shownSection(s), 9);
    EXPECT_EQ(s.protocolView()->geometry(), s.printView()->geometry().adjusted(0, 0, 0, -100));
}

// What is saved by the time each call reaches the main screen tells the order of a Confirm:
// units, measurement, events, lists and print, then the protocols, then ECG display, filter and
// demo, then the device, then the lead groups and the other lists, then the file.
TEST_F(SettingsScreen, ConfirmSavesTheSectionsInOrderAndWritesTheFileLast)
{
    SettingsViewController& s = open(SettingsMainScreen::Home);
    const QVariant leadsBefore = stored("ECG_Custom_Selected_Leads");
    s.unitView()->mVButton()->click();
    s.ecgView()->leadCheckButtonsArray()[6]->click();
    s.filterView()->lpButtons()[2]->click();
    s.demoView()->offDemoButton()->click();
    click(s.menuTableView()->cellAt(1));
    pick(s.deviceView()->nameSelector(), 2);
    s.customWallView()->newObjectButtonAction();
    const QString stress = s.protocolView()->stressName();
    const QString recovery = s.protocolView()->recoveryName();

    click(s.confirmButton());

    EXPECT_EQ(main.calls(), QStringList({"reloadUnitSettings", "runningProtocolChangeTo " + stress, "deviceChanged",
                                         "filterChanged"}));
    const auto* units = main.find("reloadUnitSettings");
    ASSERT_NE(units, nullptr);
    EXPECT_EQ(units->dictionary.value("StUnit").toInt(), 2) << "told before the units are saved";

    const auto* protocols = main.find("runningProtocolChangeTo");
    ASSERT_NE(protocols, nullptr);
    EXPECT_EQ(protocols->dictionary.value("StUnit").toInt(), 3);
    EXPECT_EQ(protocols->dictionary.value("settings_protocol_running_Treadmill").toString(), stress);
    EXPECT_EQ(protocols->dictionary.value("settings_protocol_recovery_Treadmill").toString(), recovery);
    EXPECT_FALSE(protocols->dictionary.value("settings_protocol_pretest").toString().isEmpty());
    EXPECT_FALSE(protocols->dictionary.contains("settings_protocol_running_Ergometer"));
    EXPECT_EQ(protocols->dictionary.value("ECG_Custom_Selected_Leads"), leadsBefore);
    EXPECT_EQ(protocols->dictionary.value("lpfilter").toString(), "40Hz");

    const auto* device = main.find("deviceChanged");
    ASSERT_NE(device, nullptr);
    EXPECT_NE(device->dictionary.value("ECG_Custom_Selected_Leads"), leadsBefore);
    EXPECT_EQ(device->dictionary.value("lpfilter").toString(), "70Hz");
    EXPECT_FALSE(device->dictionary.value("DemoSignal").toBool());
    EXPECT_EQ(device->dictionary.value("device_last_name").toString(), "LodeTreadmill");
    EXPECT_TRUE(device->dictionary.value("custom_wall_key").toList().isEmpty()) << "lead groups save later";
    EXPECT_EQ(device->file.value("device_last_name").toString(), "TM-400V2") << "the file is written last";

    const auto* filter = main.find("filterChanged");
    ASSERT_NE(filter, nullptr);
    EXPECT_EQ(filter->dictionary.value("custom_wall_key").toList().size(), 1);
    EXPECT_EQ(filter->file.value("custom_wall_key").toList().size(), 1) << "told after the file is written";
    EXPECT_EQ(filter->file.value("StUnit").toInt(), 3);
    EXPECT_FALSE(s.isVisible());
}

// A prepared test keeps the protocols it was made with: Confirm saves everything but them.
TEST_F(SettingsScreen, ConfirmWithATestPreparedLeavesTheProtocolsAlone)
{
    SettingsViewController& s = open(SettingsMainScreen::Prepared);
    s.unitView()->mVButton()->click();
    click(s.confirmButton());
    EXPECT_EQ(main.calls(), QStringList({"reloadUnitSettings", "filterChanged"}));
    for (const char* key : {"settings_protocol_pretest", "settings_protocol_running_Treadmill",
                            "settings_protocol_running_Ergometer"})
        EXPECT_FALSE(stored(key).isValid()) << key;
    EXPECT_EQ(main.heard.back().file.value("StUnit").toInt(), 3);
}

// An unchanged filter section is not written again, but the amplifier still hears of it.
TEST_F(SettingsScreen, ConfirmWithTheFilterUnchangedKeepsItsKeys)
{
    SettingsViewController& s = screen();
    s.store().setValue(QStringLiteral("lpfilter"), QStringLiteral("something older"));
    open(SettingsMainScreen::Home);
    s.filterView()->setChanged(false);
    click(s.confirmButton());
    EXPECT_EQ(stored("lpfilter").toString(), "something older");
    EXPECT_EQ(main.calls().constLast(), "filterChanged");
}

struct DeviceKindCase
{
    const char* storedName;
    const char* runningKey;
    DeviceType editorType;
    friend void PrintTo(const DeviceKindCase& c, std::ostream* os) { *os << c.storedName; }
};

class ProtocolKeysByDevice : public SettingsScreenTest, public testing::WithParamInterface<DeviceKindCase>
{
};

// The protocol keys and the editor follow the kind of the stored model name alone, never a
// driver the device manager happened to choose before.
TEST_P(ProtocolKeysByDevice, FollowTheStoredModelName)
{
    StressECGDeviceManager& manager = StressECGDeviceManager::share();
    manager.getDeviceByTypeWithType(QStringLiteral("Treadmill"));
    ASSERT_NE(manager.getSelectedWithDevice(QStringLiteral("TrackMaster"), 0), nullptr);

    SettingsViewController& s = screen();
    s.store().setValue(QStringLiteral("device_last_name"), QString::fromLatin1(GetParam().storedName));
    open(SettingsMainScreen::Home);
    EXPECT_EQ(ProtocolDBManager::share().currentDeviceType(), GetParam().editorType);
    const QString stress = s.protocolView()->stressName();
    s.saveAndExit();
    EXPECT_EQ(stored(GetParam().runningKey).toString(), stress);
    EXPECT_EQ(main.calls().value(1), "runningProtocolChangeTo " + stress);
}

INSTANTIATE_TEST_SUITE_P(Kinds, ProtocolKeysByDevice,
                         testing::Values(DeviceKindCase{"LodeTreadmill", "settings_protocol_running_Treadmill",
                                                        DeviceType::Treadmill},
                                         DeviceKindCase{"ZKBicycle", "settings_protocol_running_Ergometer",
                                                        DeviceType::Ergometer},
                                         DeviceKindCase{"NoSuchModel", "settings_protocol_running_Ergometer",
                                                        DeviceType::Ergometer}),
                         [](const testing::TestParamInfo<DeviceKindCase>& info) {
                             return std::string(info.param.storedName);
                         });

// The settings file lies in a folder that goes away after the start: Confirm says so and
// stays open; the settings apply, and a later Confirm saves them.
TEST_F(SettingsScreen, ConfirmThatCannotWriteTheFileAlertsAndStaysOpen)
{
    const QString home = folder.dir.filePath(QStringLiteral("home"));
    ASSERT_TRUE(QDir().mkpath(home));
    screen_ = std::make_unique<SettingsViewController>(
        std::make_unique<SettingsStore>(home + "/zkStressTestSettings.plist",
                                        QStringList{QStringLiteral(":/settings_default.plist")}),
        kScale);
    screen_->setMainScreen(&main);
    screen_->setDelegate(&main);
    main.screen = screen_.get();
    main.filePath = screen_->store().path();
    SettingsViewController& s = open(SettingsMainScreen::Home);
    const QString gone = folder.dir.filePath(QStringLiteral("gone"));
    ASSERT_TRUE(QDir().rename(home, gone));

    s.unitView()->mVButton()->click();
    click(s.confirmButton());
    QMessageBox* alert = shownAlert();
    ASSERT_NE(alert, nullptr);
    EXPECT_TRUE(alert->text().contains("could not be saved")) << alert->text().toStdString();
    EXPECT_TRUE(s.isVisible());
    EXPECT_EQ(stored("StUnit").toInt(), 3) << "in effect until the program ends";
    EXPECT_EQ(main.calls().constLast(), "filterChanged");
    answer("OK");

    ASSERT_TRUE(QDir().rename(gone, home));
    click(s.confirmButton());
    EXPECT_FALSE(s.isVisible());
    EXPECT_EQ(SettingsStore(home + "/zkStressTestSettings.plist", {}).value("StUnit").toInt(), 3);
}

TEST_F(SettingsScreen, CancelShowsTheStoredValuesAgainAndWritesNothing)
{
    SettingsViewController& s = open(SettingsMainScreen::Home);
    const QByteArray file = folder.fileBytes(folder.settingsPath());
    s.filterView()->lpButtons()[2]->click();
    s.demoView()->offDemoButton()->click();
    click(s.cancelButton());
    EXPECT_FALSE(s.isVisible());
    EXPECT_TRUE(s.filterView()->lpButtons()[1]->isSelected());
    EXPECT_FALSE(s.filterView()->lpButtons()[2]->isSelected());
    // The demo radios are no marked change: the panel keeps the edit, the stored choice holds.
    EXPECT_TRUE(s.demoView()->offDemoButton()->isSelected());
    EXPECT_TRUE(s.demoView()->openDemo());
    EXPECT_EQ(folder.fileBytes(folder.settingsPath()), file);
    EXPECT_TRUE(main.heard.empty());

    // Closing the window is a Cancel too.
    open(SettingsMainScreen::Home);
    s.filterView()->lpButtons()[2]->click();
    s.close();
    EXPECT_TRUE(s.filterView()->lpButtons()[1]->isSelected());
}

TEST_F(SettingsScreen, ResetAsksThenRestoresTheDefaultsAndStaysOpen)
{
    SettingsViewController& s = screen();
    s.store().setValue(QStringLiteral("StUnit"), 3);
    s.store().setValue(QStringLiteral("lpfilter"), QStringLiteral("OFF"));
    ASSERT_TRUE(s.saveSettings());
    open(SettingsMainScreen::Home);
    ASSERT_TRUE(s.unitView()->mVButton()->isSelected());

    click(s.resetButton());
    ASSERT_NE(shownAlert(), nullptr);
    EXPECT_EQ(shownAlert()->windowTitle(), "Reset Settings?");
    EXPECT_EQ(shownAlert()->text(), "your customlized settings will lost.");
    answer("Cancel");
    EXPECT_EQ(stored("StUnit").toInt(), 3);

    click(s.resetButton());
    answer("Reset");
    EXPECT_EQ(folder.fileBytes(folder.settingsPath()), builtInSeed());
    EXPECT_EQ(stored("StUnit").toInt(), 2);
    EXPECT_TRUE(s.unitView()->mmButton()->isSelected());
    EXPECT_TRUE(s.filterView()->lpButtons()[1]->isSelected()) << "40Hz, as seeded";
    EXPECT_TRUE(s.isVisible());
    EXPECT_TRUE(main.heard.empty());
}

// Without readable default settings a reset changes nothing, neither file nor panels.
TEST_F(SettingsScreen, ResetWithoutDefaultsLeavesTheSettingsAlone)
{
    const QString seed = folder.dir.filePath(QStringLiteral("seed.plist"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(":/settings_default.plist"), seed));
    SettingsViewController& s = screen({seed});
    s.store().setValue(QStringLiteral("StUnit"), 3);
    ASSERT_TRUE(s.saveSettings());
    const QByteArray file = folder.fileBytes(folder.settingsPath());
    open(SettingsMainScreen::Home);
    ASSERT_TRUE(QFile::remove(seed));

    EXPECT_FALSE(s.resetDefaultCustomerSetting());
    QMessageBox* alert = shownAlert();
    ASSERT_NE(alert, nullptr);
    EXPECT_TRUE(alert->text().contains("unchanged")) << alert->text().toStdString();
    EXPECT_EQ(folder.fileBytes(folder.settingsPath()), file);
    EXPECT_EQ(stored("StUnit").toInt(), 3);
    EXPECT_TRUE(s.unitView()->mVButton()->isSelected());
}

} // namespace
} // namespace corvana
