#include "app/settings/MeasureSettings.h"

#include <gtest/gtest.h>

namespace corvana {
namespace {

MeasureSettings with(int formula, float percent = 80)
{
    MeasureSettings settings;
    settings.formula = formula;
    settings.targetPercent = percent;
    return settings;
}

TEST(MeasureSettings, PredictedMaximumHeartRate)
{
    struct Case
    {
        int formula;
        int64_t age;
        float max;
    };
    const Case cases[] = {
        {MeasureSettings::kWHO, 40, 180},   {MeasureSettings::kAHA, 24, 160},   {MeasureSettings::kAHA, 25, 160},
        {MeasureSettings::kAHA, 49, 138.4f}, {MeasureSettings::kAHA, 50, 137.5f}, {MeasureSettings::kAHA, 75, 115},
        {MeasureSettings::kAHA, 76, 115},   {MeasureSettings::kWHO, 0, 220},
    };
    for (const Case& c : cases) {
        const std::optional<float> max = with(c.formula).maxHRWithAge(c.age);
        ASSERT_TRUE(max.has_value()) << c.age;
        EXPECT_FLOAT_EQ(*max, c.max) << "formula " << c.formula << ", age " << c.age;
    }
}

// A patient without a birthday has the age -1: no prediction rather than 221 bpm.
TEST(MeasureSettings, UnknownAgePredictsNothing)
{
    for (const int formula : {MeasureSettings::kWHO, MeasureSettings::kAHA}) {
        EXPECT_FALSE(with(formula).maxHRWithAge(-1).has_value());
        EXPECT_FALSE(with(formula).targetHRWithAge(-1).has_value());
    }
}

TEST(MeasureSettings, TargetIsTheShareOfThePredictedMaximum)
{
    const std::optional<float> target = with(MeasureSettings::kAHA, 85).targetHRWithAge(50);
    ASSERT_TRUE(target.has_value());
    EXPECT_FLOAT_EQ(*target, 116.875f);
    EXPECT_EQ(static_cast<int>(*target), 116);
}

TEST(MeasureSettings, OffsetAfterJFollowsTheHeartRate)
{
    MeasureSettings settings;
    settings.thresholdHR = 100;
    settings.lessThanThreshold = 80.9f;
    settings.moreThanThreshold = 60;
    EXPECT_EQ(settings.jOffsetMsForHeartRate(100), 80);
    EXPECT_EQ(settings.jOffsetMsForHeartRate(101), 60);
}

} // namespace
} // namespace corvana
