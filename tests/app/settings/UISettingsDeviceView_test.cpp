#include "app/settings/UISettingsDeviceView.h"

#include "app/settings/SettingsStore.h"
#include "app/settings/SettingsViewController.h"
#include "app/settings/UISettingsBPTestViewController.h"
#include "app/settings/UISettingsDeviceTestViewController.h"
#include "app/settings/UISettingsSpO2TestViewController.h"
#include "ecgtools/controls/UIStandardButton.h"
#include "ecgtools/controls/UIStandardCheckBoxButton.h"
#include "ecgtools/controls/UIStandardSelectButton.h"
#include "tests/app/settings/DeviceScreenFixture.h"
#include "tests/app/settings/SettingsScreenFixture.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>

namespace corvana {
namespace {

using namespace test;

QStringList texts(const NSItemObjects& items)
{
    QStringList out;
    for (const NSItemObject& item : items)
        out << item.str();
    return out;
}

// The section as the settings screen builds it (a panel 1500 x 1460 on the design canvas), on
// a store seeded from the built-in default settings.
class DeviceSection : public SectionTest, protected DeviceRig
{
protected:
    UISettingsDeviceView& section()
    {
        if (!view)
            view = std::make_unique<UISettingsDeviceView>(QRectF(0, 0, 1500 * kScale, 1460 * kScale), *settings,
                                                          kScale, manager);
        return *view;
    }

    std::unique_ptr<UISettingsDeviceView> view;
};

TEST_F(DeviceSection, ShowsTheDefaultSettings)
{
    UISettingsDeviceView& s = section();
    EXPECT_EQ(texts(s.typeSelector()->availableItems()), QStringList({"Treadmill", "Ergometer"}));
    EXPECT_EQ(s.typeSelector()->title(), "Treadmill");
    EXPECT_EQ(texts(s.nameSelector()->availableItems()),
              QStringList({"TM-400V2", "LodeOEMTreadmill", "LodeTreadmill", "TrackMaster"}));
    EXPECT_EQ(s.nameSelector()->title(), "TM-400V2");
    EXPECT_EQ(texts(s.spo2NameSelector()->availableItems()), QStringList({"MEDXINGPort"}));
    EXPECT_FALSE(s.deviceTestButton()->isEnabled()) << "no port stored";
    EXPECT_EQ(s.deviceName(), "TM-400V2");
    EXPECT_EQ(s.deviceType(), StressDeviceType::Treadmill);
    EXPECT_FALSE(s.availableBP()) << "a stored blank is no monitor";
    EXPECT_FALSE(s.availableSpO2());
    saveArtefact(&s, "DeviceSection");
}

TEST_F(DeviceSection, AbsentKindShowsTheFirstKind)
{
    store({{"device_last_type", QVariant()}, {"device_last_name", QVariant()}});
    EXPECT_EQ(section().typeSelector()->title(), "Treadmill");
    EXPECT_EQ(section().nameSelector()->availableItems().size(), 4);
    EXPECT_EQ(section().nameSelector()->title(), "");
    EXPECT_TRUE(section().deviceChanged()) << "no device name shown";
}

// Each model's own blood pressure (bit 0) and SpO2 (bit 1) decide the two check boxes.
struct ModelCase
{
    const char* kind;
    const char* model;
    int mask;
};

const ModelCase kModels[] = {
    {"Treadmill", "TM-400V2", 0},       {"Treadmill", "LodeOEMTreadmill", 0}, {"Treadmill", "LodeTreadmill", 3},
    {"Treadmill", "TrackMaster", 0},    {"Ergometer", "ZKBicycle", 0},        {"Ergometer", "Ergometer38K4", 3},
    {"Ergometer", "ErgolineK2.4P10", 3}, {"Ergometer", "ErgosanaK4.8P10", 3}, {"Ergometer", "ErgometricsK2.4P3", 0},
};

TEST_F(DeviceSection, ModelTableAndCapabilities)
{
    UISettingsDeviceView& s = section();
    for (const ModelCase& c : kModels) {
        choose(s.typeSelector(), c.kind);
        ASSERT_TRUE(texts(s.nameSelector()->availableItems()).contains(c.model)) << c.model;
        choose(s.nameSelector(), c.model);
        EXPECT_EQ(manager.currentDevice()->name(), c.model);
        for (UIStandardCheckBoxButton* box : {s.deviceIncludeBPButton(), s.deviceIncludeSpO2Button()}) {
            const bool own = c.mask & (box == s.deviceIncludeBPButton() ? 1 : 2);
            EXPECT_EQ(box->isSelected(), own) << c.model;
            EXPECT_EQ(box->isEnabled(), own) << c.model;
        }
        EXPECT_EQ(StressECGDeviceManager::typeOfDeviceName(c.model),
                  QString(c.kind) == "Treadmill" ? StressDeviceType::Treadmill : StressDeviceType::Ergometer);
    }
}

// A model name never outlives a switch of the kind: saving must not store a treadmill's name
// as an ergometer.
TEST_F(DeviceSection, SwitchingTheKindClearsANameOfTheOtherKind)
{
    UISettingsDeviceView& s = section();
    choose(s.typeSelector(), "Ergometer");
    EXPECT_EQ(s.nameSelector()->title(), "");
    EXPECT_TRUE(s.deviceChanged());
    s.save();
    EXPECT_EQ(stored("device_last_type"), "Ergometer");
    EXPECT_FALSE(settings->contains("device_last_name"));
    EXPECT_EQ(s.deviceType(), std::nullopt);

    store({{"device_last_name", "TM-400V2"}});
    choose(s.typeSelector(), "Treadmill");
    EXPECT_EQ(s.nameSelector()->title(), "TM-400V2") << "the stored name belongs to this kind";

    // A settings file whose kind and name disagree.
    store({{"device_last_type", "Ergometer"}, {"device_last_name", "TrackMaster"}});
    s.reloadFromDictionary();
    EXPECT_EQ(s.nameSelector()->title(), "");
}

// Only the stored name counts: opening the section again does not make a pending choice stored.
TEST_F(DeviceSection, DeviceChangedComparesWithTheStoredName)
{
    UISettingsDeviceView& s = section();
    EXPECT_FALSE(s.deviceChanged()) << "stored and shown agree";
    s.show();
    choose(s.nameSelector(), "LodeTreadmill");
    EXPECT_TRUE(s.deviceChanged());
    s.hide();
    s.show();
    EXPECT_TRUE(s.deviceChanged()) << "opened again, still not saved";
    choose(s.nameSelector(), "TM-400V2");
    EXPECT_FALSE(s.deviceChanged()) << "back to the stored name";
    choose(s.nameSelector(), "LodeTreadmill");
    s.save();
    EXPECT_FALSE(s.deviceChanged()) << "saved";
}

TEST_F(DeviceSection, ReloadEnablesEveryBlockWhateverIsStored)
{
    store({{"device_last_name", "TM-400V2"}, {"device_include_bp", true}, {"device_include_spo2", true},
           {"bp_include_spo2", true}});
    UISettingsDeviceView& s = section();
    EXPECT_TRUE(s.deviceIncludeBPButton()->isSelected());
    for (QWidget* w : std::initializer_list<QWidget*>{s.deviceIncludeBPButton(), s.deviceIncludeSpO2Button(),
                                                      s.bpPortSelector(), s.bpIncludeSpo2Button(),
                                                      s.spo2NameSelector(), s.spo2PortSelector()})
        EXPECT_TRUE(w->isEnabled());

    s.deviceIncludeBPButton()->click();
    EXPECT_TRUE(s.bpPortSelector()->isEnabled()) << "BP included cleared: the monitor is free";
    s.deviceIncludeBPButton()->click();
    EXPECT_FALSE(s.bpPortSelector()->isEnabled());
    EXPECT_FALSE(s.bpIncludeSpo2Button()->isEnabled());
    s.bpIncludeSpo2Button()->setEnabled(true);
    s.bpIncludeSpo2Button()->click();
    EXPECT_TRUE(s.spo2NameSelector()->isEnabled()) << "the check box tapped last decides";
}

TEST_F(DeviceSection, PortListsFollowThePoll)
{
    UISettingsDeviceView& s = section();
    store({{"spo2_last_name", "MEDXINGPort"}});
    s.reloadFromDictionary();
    PluggedDevice adapter;
    poll();
    EXPECT_TRUE(texts(s.portSelector()->availableItems()).contains(adapter.name()));
    EXPECT_TRUE(texts(s.bpPortSelector()->availableItems()).contains(adapter.name()));
    EXPECT_TRUE(texts(s.spo2PortSelector()->availableItems()).contains(adapter.name()));

    choose(s.bpPortSelector(), adapter.name());
    EXPECT_TRUE(s.bpTestButton()->isEnabled());
    choose(s.bpPortSelector(), " ");
    EXPECT_FALSE(s.bpTestButton()->isEnabled());
    choose(s.portSelector(), adapter.name());
    EXPECT_TRUE(s.deviceTestButton()->isEnabled());
    s.save();
    EXPECT_EQ(stored("bp_last_port"), " ");
    EXPECT_FALSE(s.availableBP());
    EXPECT_EQ(s.devicePort(), adapter.name());

    adapter.unplug();
    poll();
    EXPECT_FALSE(texts(s.portSelector()->availableItems()).contains(adapter.name()));
}

TEST_F(DeviceSection, SaveWritesTheNineKeysAndDropsEmptyTitles)
{
    UISettingsDeviceView& s = section();
    choose(s.typeSelector(), "Ergometer");
    choose(s.nameSelector(), "Ergometer38K4");
    choose(s.spo2NameSelector(), "MEDXINGPort");
    s.save();
    EXPECT_EQ(stored("device_last_type"), "Ergometer");
    EXPECT_EQ(stored("device_last_name"), "Ergometer38K4");
    EXPECT_FALSE(settings->contains("device_last_port"));
    EXPECT_EQ(stored("device_include_bp"), true);
    EXPECT_EQ(stored("device_include_spo2"), true);
    EXPECT_EQ(stored("bp_last_port"), " ");
    EXPECT_EQ(stored("bp_include_spo2"), false);
    EXPECT_EQ(stored("spo2_last_name"), "MEDXINGPort");
    EXPECT_FALSE(settings->contains("spo2_last_port"));
    EXPECT_TRUE(s.availableSpO2());
    EXPECT_EQ(s.deviceType(), StressDeviceType::Ergometer);
}

TEST_F(DeviceSection, StressTestOpensTheScreenForTheModelShown)
{
    PluggedDevice treadmill;
    UISettingsDeviceView& s = section();
    poll();
    choose(s.nameSelector(), "LodeTreadmill");
    choose(s.portSelector(), treadmill.name());
    s.deviceTestButton()->click();
    auto* screen = shownScreen<UISettingsDeviceTestViewController>();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(s.presentedScreen(), screen);
    EXPECT_EQ(screen->deviceName(), "LodeTreadmill");
    EXPECT_EQ(screen->devicePort(), treadmill.name());
    EXPECT_TRUE(screen->isSelBP());
    EXPECT_TRUE(screen->isSpO2());
    EXPECT_EQ(screen->device(), manager.currentDevice());
}

TEST_F(DeviceSection, StressTestRefusesNoNameAndAModelItCannotFind)
{
    UISettingsDeviceView& s = section();
    s.nameSelector()->setTitle("");
    s.testButtonAction(s.deviceTestButton());
    ASSERT_NE(shownAlert("Device name failed"), nullptr);
    EXPECT_EQ(shownAlert("Device name failed")->text(), "Device name can NOT nil.");
    closeWindows();

    // The manager's list now holds the other kind and another model was chosen before: the
    // manager would answer that model for the name shown.
    choose(s.nameSelector(), "LodeTreadmill");
    s.nameSelector()->setTitle("TM-400V2");
    manager.getDeviceByTypeWithType("Ergometer");
    s.testButtonAction(s.deviceTestButton());
    ASSERT_NE(shownAlert("Device Failed"), nullptr);
    EXPECT_EQ(shownAlert("Device Failed")->text(), "can NOT found selected device.");
    EXPECT_EQ(shownScreen<UISettingsDeviceTestViewController>(), nullptr);
}

TEST_F(DeviceSection, MonitorTestOpensItsPortFirst)
{
    PluggedDevice monitor;
    poll();
    UISettingsDeviceView& s = section();
    poll();
    choose(s.bpPortSelector(), monitor.name());
    s.bpIncludeSpo2Button()->click();
    s.bpTestButton()->click();
    auto* screen = shownScreen<UISettingsBPTestViewController>();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->portname(), monitor.name());
    EXPECT_TRUE(screen->includeSpO2());
    EXPECT_TRUE(manager.BPPort()->isOpen());
    closeWindows();

    monitor.unplug();
    poll();
    s.testButtonAction(s.bpTestButton());
    ASSERT_NE(shownAlert("Failed"), nullptr);
    EXPECT_EQ(shownAlert("Failed")->text(), "open BP port failed.");
    EXPECT_EQ(shownScreen<UISettingsBPTestViewController>(), nullptr);
}

TEST_F(DeviceSection, SensorTestHandsOverNameAndPort)
{
    UISettingsDeviceView& s = section();
    choose(s.spo2NameSelector(), "MEDXINGPort");
    s.spo2PortSelector()->setTitle("ttyUSB3");
    s.testButtonAction(s.spo2TestButton());
    auto* screen = shownScreen<UISettingsSpO2TestViewController>();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->name(), "MEDXINGPort");
    EXPECT_EQ(screen->port(), "ttyUSB3");
}

using DeviceSectionInScreen = SettingsScreenTest;

TEST_F(DeviceSectionInScreen, SettingsScreenBuildsIt)
{
    SettingsViewController& settings = screen();
    settings.viewDidLoad();
    ASSERT_NE(settings.deviceView(), nullptr);
    EXPECT_FALSE(settings.deviceView()->isVisible());
    EXPECT_EQ(settings.deviceView()->deviceName(), "TM-400V2");
}

} // namespace
} // namespace corvana
