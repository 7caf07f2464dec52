#include "app/settings/UISettingsUnitView.h"
#include "ecgtools/controls/UIStandardRadioSelectButton.h"

#include "tests/app/settings/SettingsFixture.h"
#include "tests/support/QtApp.h"

#include <gtest/gtest.h>

#include <optional>

namespace corvana {
namespace {

using test::SectionTest;
using test::kPanel;
using test::kScale;

using UnitSection = SectionTest;

TEST_F(UnitSection, StoredCodesSelectTheirButtons)
{
    struct Case
    {
        qint64 height, weight;
        std::optional<qint64> st;
        const char* selected;
    };
    const Case cases[] = {
        {3, 3, 2, "cm kg mm"}, {2, 2, 3, "ft lb mV"}, {0, 0, 3, "auto auto mV"}, {7, 5, std::nullopt, "ft lb mV"},
    };
    for (const Case& c : cases) {
        store({{"HeightUnit", c.height}, {"WeightUnit", c.weight}, {"StUnit", c.st ? QVariant(*c.st) : QVariant()}});
        const UISettingsUnitView view(kPanel, *settings, kScale);
        QStringList selected;
        for (const auto* b : {view.cmHeightButton(), view.ftHeightButton(), view.autoHeightButton(),
                              view.kgWeightButton(), view.lbWeightButton(), view.autoWeightButton(), view.mmButton(),
                              view.mVButton()})
            if (b->isSelected())
                selected << b->title();
        EXPECT_EQ(selected.join(QLatin1Char(' ')), QString::fromLatin1(c.selected));
        EXPECT_EQ(view.currentHeightUnit(), uint32_t(c.height));
    }
}

// A choice counts at once; a Cancel (reload) keeps it until a reset marks the section changed.
TEST_F(UnitSection, AChoiceTakesEffectAtOnceAndOnlyAResetUndoesIt)
{
    UISettingsUnitView view(kPanel, *settings, kScale);
    int stChanges = 0;
    view.setSTUnitChangedHandler([&stChanges] { ++stChanges; });
    view.lbWeightButton()->click();
    view.mVButton()->click();
    EXPECT_EQ(view.currentWeightUnit(), kUnitImperial);
    EXPECT_EQ(view.currentSTValueFor(0.15f), QStringLiteral("0.150"));
    EXPECT_EQ(stChanges, 1);
    EXPECT_FALSE(view.kgWeightButton()->isSelected());

    view.reloadFromDictionary();
    EXPECT_EQ(view.currentWeightUnit(), kUnitImperial);
    view.setChanged(true);
    view.reloadFromDictionary();
    EXPECT_EQ(view.currentWeightUnit(), kUnitMetric);
    EXPECT_EQ(view.currentSTUnit(), kSTUnitMm);
}

TEST_F(UnitSection, SaveWritesEveryCodeAsAnInteger)
{
    store({{"SpeedUnit", qint64(3)}});
    UISettingsUnitView view(kPanel, *settings, kScale);
    view.autoHeightButton()->click();
    view.save();
    EXPECT_EQ(stored("HeightUnit"), QVariant(qint64(0)));
    EXPECT_EQ(stored("WeightUnit"), QVariant(qint64(3)));
    EXPECT_EQ(stored("StUnit"), QVariant(qint64(2)));
    EXPECT_EQ(stored("SpeedUnit"), QVariant(qint64(3)));
    EXPECT_EQ(stored("PowerUnit"), QVariant(qint64(2)));
    EXPECT_EQ(stored("BpUnit"), QVariant(qint64(2)));
}

} // namespace
} // namespace corvana
