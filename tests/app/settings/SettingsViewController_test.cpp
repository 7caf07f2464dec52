#include "app/settings/SettingsViewController.h"
#include "app/settings/UISettingDemoSignalView.h"
#include "app/settings/UISettingFilterView.h"
#include "app/settings/UISettingsCustomWallView.h"
#include "app/settings/UISettingsECGRecordingView.h"
#include "app/settings/UISettingsECGReview.h"
#include "app/settings/UISettingsECGView.h"
#include "app/settings/UISettingsEventView.h"
#include "app/settings/UISettingsMeasureView.h"
#include "app/settings/UISettingsPrintView.h"
#include "app/settings/UISettingsStringsListView.h"
#include "app/settings/UISettingsUnitView.h"
#include "ecgtools/controls/UIStandardInputTextField.h"
#include "ecgtools/controls/UIStandardLabel.h"
#include "ecgtools/controls/UIStandardRadioSelectButton.h"

#include "tests/app/settings/SettingsFixture.h"
#include "tests/support/QtApp.h"

#include <gtest/gtest.h>

namespace corvana {
namespace {

using test::SectionTest;
using test::kPanel;
using test::kScale;

TEST(SettingsViewController, BuildsItsSectionsOnceAndLinksTheSTUnit)
{
    test::qtApp();
    test::SettingsFolder folder;
    SettingsViewController settings(folder.open());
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

TEST(SettingsViewController, EachTextListEditsItsOwnKey)
{
    test::qtApp();
    test::SettingsFolder folder;
    SettingsViewController settings(folder.open());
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
    for (QWidget* section : std::initializer_list<QWidget*>{settings.demoView(), settings.filterView(),
                                                            settings.printView(), settings.ecgView(),
                                                            settings.customWallView(), settings.ecgReview(),
                                                            settings.ecgRecordingView()})
        ASSERT_NE(section, nullptr);
    // The seed runs the simulated ECG, so a new user sees a trace without hardware.
    EXPECT_TRUE(settings.demoView()->openDemo());
    EXPECT_EQ(settings.printView()->width(), settings.ecgView()->width());
}

} // namespace
} // namespace corvana
