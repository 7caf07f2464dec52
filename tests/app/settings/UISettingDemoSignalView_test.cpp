#include "app/settings/UISettingDemoSignalView.h"
#include "ecgtools/controls/UIStandardRadioSelectButton.h"
#include "ecgtools/controls/UIStandardSelectButton.h"

#include "tests/app/settings/SettingsFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <thread>

namespace corvana {
namespace {

using test::kPanel;
using test::kScale;
using test::pick;

using DemoSection = test::SectionTest;

// Whole percents drawn by `draw`, many times over.
template <typename Draw>
std::set<int> drawnPercents(Draw draw)
{
    std::set<int> percents;
    for (int i = 0; i < 2000; ++i) {
        const float value = draw();
        EXPECT_LE(value, 1.0f);
        const int percent = int(std::lround(value * 100));
        EXPECT_NEAR(value * 100, float(percent), 1e-3f) << "a whole percent";
        percents.insert(percent);
    }
    return percents;
}

TEST(DemoItems, OfferNinetyToHundredAndZeroToFivePercent)
{
    const NSItemObjects bases = UISettingDemoSignalView::baseItems();
    ASSERT_EQ(bases.size(), 11);
    EXPECT_EQ(bases.first().str(), QStringLiteral("90%"));
    EXPECT_EQ(bases.last().str(), QStringLiteral("100%"));
    EXPECT_LT(bases.last().inner(), 1.0f) << "counted in single precision, the last lies just below 1";
    const NSItemObjects scopes = UISettingDemoSignalView::scopeItems();
    ASSERT_EQ(scopes.size(), 6);
    EXPECT_EQ(scopes.first().str(), QStringLiteral("0%"));
    EXPECT_EQ(scopes.last().str(), QStringLiteral("5%"));
    EXPECT_LT(scopes.last().inner(), 0.05f);
}

struct SpO2Case
{
    int baseItem;
    int scopeItem;
    std::set<int> percents;
};

TEST_F(DemoSection, SimulatedSpO2StaysWithinTheScopeAndNeverAboveFull)
{
    const SpO2Case cases[] = {
        {7, 3, {94, 95, 96, 97, 98, 99, 100}},
        {10, 3, {97, 98, 99, 100}},
        {5, 0, {95}},
        // The 5 % item lies just below 0.05, so it moves as far as 4 %.
        {2, 5, {88, 89, 90, 91, 92, 93, 94, 95, 96}},
    };
    UISettingDemoSignalView view(kPanel, *settings, kScale);
    for (const SpO2Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.baseItem << "/" << c.scopeItem);
        pick(view.spo2BaseSelectButton(), UISettingDemoSignalView::baseItems()[c.baseItem].inner());
        pick(view.spo2ScopeSelectButton(), UISettingDemoSignalView::scopeItems()[c.scopeItem].inner());
        EXPECT_EQ(drawnPercents([&] { return view.randomSpO2(); }), c.percents);
    }
}

TEST_F(DemoSection, SimulatedSpO2ThreadFollowsThePanelWithoutTouchingIt)
{
    UISettingDemoSignalView view(kPanel, *settings, kScale);
    pick(view.spo2BaseSelectButton(), UISettingDemoSignalView::baseItems()[0].inner());
    pick(view.spo2ScopeSelectButton(), 0);
    std::set<int> fromWorker;
    std::thread worker([&] { fromWorker = drawnPercents([&] { return view.randomSpO2(); }); });
    worker.join();
    EXPECT_EQ(fromWorker, std::set<int>{90});
}

TEST_F(DemoSection, SourceFollowsTheStoredChoiceNotTheRadio)
{
    store({{"DemoSignal", false}});
    UISettingDemoSignalView view(kPanel, *settings, kScale);
    view.onDemoButton()->click();
    EXPECT_TRUE(view.onDemoButton()->isSelected());
    EXPECT_FALSE(view.offDemoButton()->isSelected());
    EXPECT_FALSE(view.openDemo()) << "the running source changes only with Confirm";

    view.reloadFromDictionary();
    EXPECT_TRUE(view.onDemoButton()->isSelected()) << "a cancelled screen keeps the edit for the next Confirm";
    view.save();
    EXPECT_TRUE(view.openDemo());
    EXPECT_EQ(view.demoName(), QStringLiteral("Tum"));
}

TEST_F(DemoSection, UnsetOrUnusableSpO2ValuesShowTheUsualOnes)
{
    const std::tuple<QVariant, QVariant, const char*, const char*> cases[] = {
        {0.0, -0.01, "97%", "3%"},
        {QVariant(), QVariant(), "97%", "0%"},
        {1.5, 0.2, "100%", "5%"},
        {0.5, QStringLiteral("x"), "90%", "0%"},
        {0.93, 0.02, "93%", "2%"},
    };
    for (const auto& [base, scope, baseText, scopeText] : cases) {
        SCOPED_TRACE(baseText);
        store({{"spo2_base", base}, {"spo2_scope", scope}});
        UISettingDemoSignalView view(kPanel, *settings, kScale);
        EXPECT_EQ(view.spo2BaseSelectButton()->title(), QLatin1String(baseText));
        EXPECT_EQ(view.spo2ScopeSelectButton()->title(), QLatin1String(scopeText));
    }
}

TEST_F(DemoSection, ChoicesOutliveARestartAndTheDemoNameIsDropped)
{
    store({{"DemoSignal", false}, {"spo2_base", 0.0}});
    {
        UISettingDemoSignalView view(kPanel, *settings, kScale);
        view.onDemoButton()->click();
        pick(view.spo2ScopeSelectButton(), UISettingDemoSignalView::scopeItems()[4].inner());
        view.save();
    }
    EXPECT_FALSE(stored("DemoName").isValid());
    EXPECT_NEAR(stored("spo2_base").toDouble(), 0.97, 1e-6);
    restart();
    const UISettingDemoSignalView view(kPanel, *settings, kScale);
    EXPECT_TRUE(view.openDemo());
    EXPECT_TRUE(view.onDemoButton()->isSelected());
    EXPECT_EQ(view.spo2BaseSelectButton()->title(), QStringLiteral("97%"));
    EXPECT_EQ(view.spo2ScopeSelectButton()->title(), QStringLiteral("4%"));
}

} // namespace
} // namespace corvana
