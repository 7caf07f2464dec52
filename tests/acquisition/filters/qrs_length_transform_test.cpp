// Curve length over a sliding window: window size, the three-lead mean, and clearing.
#include "acquisition/filters/CLengthTransform.h"

#include <gtest/gtest.h>

#include <vector>

namespace corvana {

namespace {

// Feeds a ramp a = 0, step, 2 step, ... and returns the sums.
std::vector<int> rampSums(CLengthTransform& t, int step, int count)
{
    std::vector<int> sums;
    for (int n = 0; n < count; ++n)
        sums.push_back(t.Length(n * step));
    return sums;
}

} // namespace

TEST(QrsLengthTransform, SumSpansOneLessThanTheWindow)
{
    struct Case {
        int rate, windowMs, sumOfSteps;
    };
    // 500 Hz, 100 ms: a ring of 50 values holding the newest 49.
    for (const Case& c : {Case{500, 100, 49}, Case{1000, 100, 99}, Case{250, 100, 24}}) {
        CLengthTransform t(c.rate, c.windowMs);
        const std::vector<int> sums = rampSums(t, 1, 3 * c.sumOfSteps);
        EXPECT_EQ(sums[0], 0) << c.rate;  // the ramp starts where the previous input (0) was
        EXPECT_EQ(sums[10], 10) << c.rate;
        EXPECT_EQ(sums[c.sumOfSteps], c.sumOfSteps) << c.rate;
        EXPECT_EQ(sums.back(), c.sumOfSteps) << c.rate;
    }
}

TEST(QrsLengthTransform, ThreeLeadsAddTheirChangesAndDivideByThree)
{
    struct Case {
        int stepA, stepB, stepC, perSample;
    };
    // Unsigned integer division: two leads moving by 1 contribute nothing.
    for (const Case& c : {Case{3, 3, 3, 3}, Case{1, 1, 0, 0}, Case{-6, 3, 0, 3}, Case{10, -20, 30, 20}}) {
        CLengthTransform t(500, 100);
        int sum = 0;
        for (int n = 1; n <= 100; ++n)
            sum = t.Length(n * c.stepA, n * c.stepB, n * c.stepC);
        EXPECT_EQ(sum, 49 * c.perSample) << c.stepA << " " << c.stepB << " " << c.stepC;
    }
}

TEST(QrsLengthTransform, ChangesCountWhicheverWayTheyGo)
{
    CLengthTransform t(500, 100);
    int sum = 0;
    for (int n = 1; n <= 100; ++n)
        sum = t.Length(n % 2 ? 10 : -10);
    EXPECT_EQ(sum, 49 * 20);
}

TEST(QrsLengthTransform, InitClearsRingAndPreviousInputs)
{
    CLengthTransform t(500, 100);
    rampSums(t, 5, 100);
    t.Init();
    EXPECT_EQ(t.Length(7), 7); // measured from 0 again, with an empty ring
    t.Init(1000, 100);         // a new window also clears
    EXPECT_EQ(rampSums(t, 1, 200).back(), 99);
}

TEST(QrsLengthTransform, RateTooLowForOneSlotGivesAZeroCurve)
{
    CLengthTransform t(5, 100); // 5 x 100 / 1000 rounds to no slot at all
    EXPECT_EQ(t.Length(100), 0);
    EXPECT_EQ(t.Length(-100), 0);
}

} // namespace corvana
