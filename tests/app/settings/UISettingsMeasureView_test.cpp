#include "app/settings/UISettingsMeasureView.h"
#include "ecgtools/controls/UIStandardInputTextField.h"
#include "ecgtools/controls/UIStandardSelectButton.h"

#include "tests/app/settings/SettingsFixture.h"
#include "tests/support/QtApp.h"

#include <gtest/gtest.h>

namespace corvana {
namespace {

using test::SectionTest;
using test::kPanel;
using test::kScale;

using MeasureSection = SectionTest;

TEST_F(MeasureSection, FieldsBelowTheirFloorsAreReadAndSavedAtTheFloor)
{
    UISettingsMeasureView view(kPanel, *settings, kScale);
    view.lessThresholdJmsInput()->setText(QStringLiteral("30"));
    view.hrThresholdInput()->setText(QStringLiteral(""));
    EXPECT_FLOAT_EQ(view.lessThanThreshold(), 40);
    EXPECT_FLOAT_EQ(view.thresholdST(), 90);
    view.save();
    EXPECT_EQ(stored("measure_less_jms"), QVariant(40.0));
    EXPECT_EQ(stored("measure_threshold_hr"), QVariant(90.0));
}

TEST_F(MeasureSection, StoredFormulaAndShareAreShownAsOffered)
{
    store({{"measure_target_HR_way", qint64(0)}, {"measure_target_HR_percent", 95.0}});
    UISettingsMeasureView view(kPanel, *settings, kScale);
    EXPECT_EQ(view.predHRButton()->title(), QStringLiteral("WHO"));
    EXPECT_EQ(view.percentHRInput()->text(), QStringLiteral("80"));
    view.save();
    EXPECT_EQ(stored("measure_target_HR_way"), QVariant(qint64(1)));
    EXPECT_EQ(stored("measure_target_HR_percent"), QVariant(80.0));

    store({{"measure_target_HR_way", qint64(2)}});
    view.reloadFromDictionary();
    EXPECT_EQ(view.predHRButton()->title(), QStringLiteral("AHA"));
    EXPECT_TRUE(view.toolTip().contains(QStringLiteral("Age 25~75:")));
}

// The share typed outside 70-90 % counts as 80 %, as it is saved, never as typed.
TEST_F(MeasureSection, TargetUsesTheShareAsItWillBeSaved)
{
    store({{"measure_target_HR_way", qint64(2)}});
    UISettingsMeasureView view(kPanel, *settings, kScale);
    view.percentHRInput()->setText(QStringLiteral("150"));
    ASSERT_TRUE(view.targetHRWithAge(50).has_value());
    EXPECT_FLOAT_EQ(*view.targetHRWithAge(50), 110);
    view.percentHRInput()->setText(QStringLiteral("85"));
    EXPECT_FLOAT_EQ(*view.targetHRWithAge(50), 116.875f);
}

TEST_F(MeasureSection, TheSeedIsShownAsStored)
{
    const UISettingsMeasureView view(kPanel, *settings, kScale);
    const MeasureSettings shown = view.currentSettings();
    EXPECT_FLOAT_EQ(shown.thresholdHR, 120);
    EXPECT_FLOAT_EQ(shown.lessThanThreshold, 80);
    EXPECT_FLOAT_EQ(shown.moreThanThreshold, 60);
    EXPECT_EQ(shown.formula, MeasureSettings::kWHO);
    EXPECT_FLOAT_EQ(shown.targetPercent, 85);
}

} // namespace
} // namespace corvana
