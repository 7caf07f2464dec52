#include "app/settings/SettingsViewController.h"
#include "app/settings/UISettingsEventView.h"
#include "app/settings/UISettingsMeasureView.h"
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

} // namespace
} // namespace corvana
