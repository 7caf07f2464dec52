#include "app/settings/SettingsViewController.h"
#include "app/settings/UISettingsMeasureView.h"
#include "app/settings/UISettingsUnitView.h"

#include "tests/app/settings/SettingsFixture.h"
#include "tests/support/QtApp.h"

#include <gtest/gtest.h>

namespace corvana {
namespace {

TEST(SettingsViewController, BuildsItsSectionsOnce)
{
    test::qtApp();
    test::SettingsFolder folder;
    SettingsViewController settings(folder.open());
    EXPECT_EQ(settings.unitView(), nullptr);
    settings.viewDidLoad();
    UISettingsUnitView* unit = settings.unitView();
    ASSERT_NE(unit, nullptr);
    ASSERT_NE(settings.measureView(), nullptr);
    settings.viewDidLoad();
    EXPECT_EQ(settings.unitView(), unit);
}

} // namespace
} // namespace corvana
