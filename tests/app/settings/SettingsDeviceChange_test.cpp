#include "app/settings/SettingsViewController.h"
#include "app/settings/UISettingsDeviceView.h"
#include "app/settings/UISettingsMenuTableView.h"
#include "app/settings/UISettingsMenuTableViewCell.h"
#include "ecgtools/controls/StandardStateButton.h"
#include "libs/stagora/ProtocolDBManager.h"
#include "platform/plist/PropertyList.h"
#include "protocolui/ZKEditProtocolView.h"

#include "tests/app/settings/SettingsScreenFixture.h"
#include "tests/support/UserInput.h"

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

namespace corvana {
namespace {

using namespace test;

// What the clinician does in the settings screen before Confirm: open a menu row, then
// (when a kind is given) pick the kind and the model from the device panel's pull-downs.
struct Step
{
    const char* row;
    const char* kind = nullptr;
    const char* model = nullptr;
};

// The whole screen on the built-in default settings, which store a TM-400V2 treadmill.
class DeviceChange : public SettingsScreenTest
{
protected:
    void run(const std::vector<Step>& steps)
    {
        for (const Step& step : steps) {
            openRow(step.row);
            if (step.kind) {
                pickFromList(screen_->deviceView()->typeSelector(), step.kind);
                pickFromList(screen_->deviceView()->nameSelector(), step.model);
            }
        }
    }

    void openRow(const QString& text)
    {
        for (int row = 0; row < UISettingsMenuTableView::kRowCount; ++row) {
            UISettingsMenuTableViewCell* cell = screen_->menuTableView()->cellAt(row);
            if (cell->text() == text) {
                click(cell);
                ASSERT_FALSE(screen_->panel(cell->tag())->isHidden())
                    << "row " << text.toStdString() << " opened nothing";
                return;
            }
        }
        FAIL() << "no menu row " << text.toStdString();
    }

    int heard(const QString& call) const { return int(main.calls().count(call)); }
    QString inFile(const char* key) const
    {
        return PropertyList::readFile(folder.settingsPath()).toMap().value(QString::fromLatin1(key)).toString();
    }
    // A protocol of that kind only, so a name of the other kind is caught.
    static bool isProtocolOf(DeviceType kind, const QString& name)
    {
        const DeviceType other = kind == DeviceType::Treadmill ? DeviceType::Ergometer : DeviceType::Treadmill;
        ProtocolDBManager& db = ProtocolDBManager::share();
        return db.isExistProtocol(name, kind) && !db.isExistProtocol(name, other);
    }
};

struct SwitchCase
{
    const char* name;
    std::vector<Step> afterTheSwitch;
    friend void PrintTo(const SwitchCase& c, std::ostream* os) { *os << c.name; }
};

class DeviceSwitch : public DeviceChange, public testing::WithParamInterface<SwitchCase>
{
};

// However the clinician wanders through the panels after choosing the bicycle, Confirm stores
// it, the main screen hears of it once, and from then on the protocols are the bicycle's.
TEST_P(DeviceSwitch, IsStoredAndHeardOnceAndItsProtocolsFollow)
{
    SettingsViewController& s = open(SettingsMainScreen::Home);
    run({{"Device", "Ergometer", "ZKBicycle"}});
    run(GetParam().afterTheSwitch);
    click(s.confirmButton());
    ASSERT_FALSE(s.isVisible());
    EXPECT_EQ(heard("deviceChanged"), 1);
    EXPECT_EQ(inFile("device_last_type"), "Ergometer");
    EXPECT_EQ(inFile("device_last_name"), "ZKBicycle");

    open(SettingsMainScreen::Home);
    EXPECT_TRUE(isProtocolOf(DeviceType::Ergometer, s.protocolView()->stressName()))
        << s.protocolView()->stressName().toStdString();
    click(s.confirmButton());
    ASSERT_FALSE(s.isVisible());
    EXPECT_EQ(heard("deviceChanged"), 1) << "the second Confirm changes no device";
    const QString running = inFile("settings_protocol_running_Ergometer");
    EXPECT_TRUE(isProtocolOf(DeviceType::Ergometer, running)) << "stored as the bicycle's: " << running.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Paths, DeviceSwitch,
    testing::Values(SwitchCase{"ConfirmedFromTheDevicePanel", {}},
                    SwitchCase{"AfterAnotherPanelAndBack", {{"Filter"}, {"Device"}}},
                    SwitchCase{"AfterTheProtocolPanel", {{"Unit"}, {"Protocol"}}}),
    [](const testing::TestParamInfo<SwitchCase>& info) { return std::string(info.param.name); });

struct NoChangeCase
{
    const char* name;
    std::vector<Step> steps;
    friend void PrintTo(const NoChangeCase& c, std::ostream* os) { *os << c.name; }
};

class DeviceKept : public DeviceChange, public testing::WithParamInterface<NoChangeCase>
{
};

// Ending on the stored treadmill is no change, whatever was picked on the way.
TEST_P(DeviceKept, IsNoChange)
{
    SettingsViewController& s = open(SettingsMainScreen::Home);
    run(GetParam().steps);
    click(s.confirmButton());
    ASSERT_FALSE(s.isVisible());
    EXPECT_EQ(heard("deviceChanged"), 0);
    EXPECT_EQ(inFile("device_last_type"), "Treadmill");
    EXPECT_EQ(inFile("device_last_name"), "TM-400V2");
}

INSTANTIATE_TEST_SUITE_P(
    Paths, DeviceKept,
    testing::Values(NoChangeCase{"OnlyLooked", {{"Device"}, {"Filter"}, {"Device"}}},
                    NoChangeCase{"SwitchedBackAtOnce",
                                 {{"Device", "Ergometer", "ZKBicycle"}, {"Device", "Treadmill", "TM-400V2"}}},
                    NoChangeCase{"SwitchedBackAfterAnotherPanel",
                                 {{"Device", "Ergometer", "ZKBicycle"},
                                  {"Filter"},
                                  {"Device", "Treadmill", "TM-400V2"}}}),
    [](const testing::TestParamInfo<NoChangeCase>& info) { return std::string(info.param.name); });

// Reset replaces the stored bicycle with the default treadmill at once, so the editor and the
// main screen follow it as after a Confirm.
TEST_F(DeviceChange, ResetToAnotherDeviceIsHeardAndItsProtocolsFollow)
{
    SettingsViewController& s = open(SettingsMainScreen::Home);
    run({{"Device", "Ergometer", "ZKBicycle"}});
    click(s.confirmButton());
    ASSERT_EQ(inFile("device_last_name"), "ZKBicycle");

    open(SettingsMainScreen::Home);
    click(s.resetButton());
    answer("Reset");
    EXPECT_EQ(inFile("device_last_name"), "TM-400V2");
    EXPECT_EQ(heard("deviceChanged"), 2);
    EXPECT_TRUE(isProtocolOf(DeviceType::Treadmill, s.protocolView()->stressName()))
        << s.protocolView()->stressName().toStdString();
    click(s.confirmButton());
    EXPECT_EQ(heard("deviceChanged"), 2);
    const QString running = inFile("settings_protocol_running_Treadmill");
    EXPECT_TRUE(isProtocolOf(DeviceType::Treadmill, running)) << "stored as the treadmill's: " << running.toStdString();
}

} // namespace
} // namespace corvana
