#include "acquisition/filters/CBaseNotchFilter.h"
#include "acquisition/filters/CBlNotchFilter.h"
#include "acquisition/filters/CMutiBlNotchFilter.h"
#include "acquisition/filters/CVarnMultiNotchFilter.h"
#include "acquisition/filters/CVarnNotchFilter.h"
#include "acquisition/filters/FreqInterpretate.h"
#include "tests/acquisition/filters/SignalProbe.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

namespace corvana {

namespace {

using corvana::test::decibels;
using corvana::test::sineAt;
using corvana::test::toneAmplitude;

TEST(MainsComb, DesignAt50HzAnd500Hz)
{
    const CBaseNotchFilter comb(50, 500);
    EXPECT_EQ(comb.samplesPerPeriod(), 10);
    EXPECT_EQ(comb.weightSum(), 100);
    EXPECT_EQ(comb.delay(), 370);
    EXPECT_EQ(comb.window(), 750);
}

TEST(MainsComb, ConstantIsZeroOnceTheWindowIsFull)
{
    CBaseNotchFilter comb(50, 500);
    std::vector<int> out;
    for (int i = 0; i < 1200; ++i)
        out.push_back(comb.Filter(1000));
    EXPECT_NE(out[739], 0); // input 740: the oldest third is not yet full
    for (int i = 740; i < 1200; ++i)
        ASSERT_EQ(out[i], 0) << "input " << i + 1;
}

class MainsCombPhase : public testing::TestWithParam<double>
{};

TEST_P(MainsCombPhase, RemovesMainsAndDelaysTheRest)
{
    // 50 Hz of any phase cancels exactly; 5 Hz (a whole number of cycles per
    // same-phase box) passes untouched, delayed by D.
    CBaseNotchFilter comb(50, 500);
    const double phase = GetParam();
    std::vector<int> in, out;
    for (std::size_t i = 0; i < 2000; ++i) {
        in.push_back(static_cast<int>(std::lround(sineAt(i, 800.0, 5.0, 500))));
        const int mains = static_cast<int>(std::lround(sineAt(i, 1500.0, 50.0, 500, phase)));
        out.push_back(comb.Filter(in.back() + mains));
    }
    for (std::size_t i = 741; i < out.size(); ++i)
        ASSERT_NEAR(out[i], in[i - 370], 1) << "input " << i + 1;
}

INSTANTIATE_TEST_SUITE_P(Phases, MainsCombPhase, testing::Values(0.0, 0.7, 1.9, 3.1, 4.4));

TEST(MainsComb, NonPositiveInitArgumentsKeepTheDesign)
{
    CBaseNotchFilter comb(50, 500);
    for (int i = 0; i < 100; ++i)
        comb.Filter(i * 7);
    comb.Init(0, -1);
    EXPECT_EQ(comb.delay(), 370);
    CBaseNotchFilter fresh(50, 500);
    for (int i = 0; i < 800; ++i)
        ASSERT_EQ(comb.Filter(1000 - i), fresh.Filter(1000 - i)) << i;
}

TEST(MainsComb, RateBelowOnePeriodPassesThrough)
{
    CBaseNotchFilter comb(50, 40);
    EXPECT_EQ(comb.samplesPerPeriod(), 0);
    EXPECT_EQ(comb.Filter(123), 123);
}

TEST(InterleavedCombs, InputsAlternateStartingWithTheFirst)
{
    CBlNotchFilter combs(50, 1000);
    ASSERT_EQ(combs.subFilters(), 2);
    CBaseNotchFilter even(50, 500), odd(50, 500);
    for (int i = 0; i < 1600; ++i) {
        const int x = (i % 2 == 0) ? 1000 + i : -3 * i;
        const int want = (i % 2 == 0) ? even.Filter(x) : odd.Filter(x);
        ASSERT_EQ(combs.Filter(x), want) << i;
    }
}

TEST(InterleavedCombs, WithoutSubFiltersPassesThrough)
{
    CBlNotchFilter combs;
    EXPECT_EQ(combs.Filter(77), 77);
    CBlNotchFilter built(50, 500);
    built.Destroy();
    EXPECT_EQ(built.Filter(-5), -5);
}

struct DesignCase
{
    int mains;
    int rate;
    bool resampling;
    int upRate;      // 0 when not resampling
    int subFilters;  // interleaved combs
    int subRate;     // each designed as (50, subRate)
};

void PrintTo(const DesignCase& c, std::ostream* os)
{
    *os << c.mains << " Hz at " << c.rate;
}

class MainsDesign : public testing::TestWithParam<DesignCase>
{};

TEST_P(MainsDesign, MatchesTheWorkedDesign)
{
    const auto& c = GetParam();
    const CVarnNotchFilter f(c.mains, c.rate);
    EXPECT_EQ(f.resampling(), c.resampling);
    if (c.resampling) {
        EXPECT_EQ(f.upSampler().outRate(), c.upRate);
    }
    ASSERT_EQ(f.combs().subFilters(), c.subFilters);
    const CBaseNotchFilter reference(50, c.subRate);
    EXPECT_EQ(f.combs().subFilter(0).delay(), reference.delay());
    EXPECT_EQ(f.combs().subFilter(0).window(), reference.window());
}

INSTANTIATE_TEST_SUITE_P(Worked, MainsDesign,
                         testing::Values(DesignCase{50, 500, false, 0, 1, 500},
                                         DesignCase{50, 1000, false, 0, 2, 500},
                                         DesignCase{60, 500, true, 12000, 20, 500},
                                         DesignCase{60, 1000, true, 12600, 21, 500},
                                         DesignCase{60, 600, false, 0, 1, 500}));

TEST(UpSampler, TwentyFourOutputsPerInputFrom500To12000)
{
    FreqInterpretate up(500, 12000);
    EXPECT_EQ(up.maxOutputs(), 24);
    EXPECT_EQ(up.CalculateReturnValues(0), 24);
    ASSERT_EQ(up.CalculateReturnValues(2400), 24);
    // The first output repeats the previous input; the rest climb toward this one.
    for (int i = 0; i < 24; ++i)
        EXPECT_NEAR(up.GetData()[i], 100 * i, 1); // accumulated positions truncate down
    for (int i = 0; i < 100; ++i)
        ASSERT_EQ(up.CalculateReturnValues(static_cast<int16_t>(i)), 24);
}

TEST(UpSampler, NonMultipleRatioKeepsTheAverageCount)
{
    FreqInterpretate up(1000, 12600);
    EXPECT_EQ(up.maxOutputs(), 13);
    int total = 0;
    for (int i = 0; i < 1000; ++i) {
        const int n = up.CalculateReturnValues(static_cast<int16_t>(i));
        ASSERT_TRUE(n == 12 || n == 13) << n;
        total += n;
    }
    EXPECT_NEAR(total, 12600, 1);
}

TEST(UpSampler, NoUpSamplingRatioPassesWithOneInputLag)
{
    FreqInterpretate same(500, 500);
    EXPECT_EQ(same.outRate(), 500);
    EXPECT_EQ(same.CalculateReturnValues(10), 1);
    EXPECT_EQ(same.GetData()[0], 0);
    EXPECT_EQ(same.CalculateReturnValues(20), 1);
    EXPECT_EQ(same.GetData()[0], 10);
}

// An ECG-band tone plus mains through the one-channel mains filter: the mains residual
// against the mains amplitude, and the tone's gain, after the comb has filled. The comb
// passes exactly the tones with a whole number of cycles per 50 mains periods (multiples
// of 1 Hz at 50 Hz mains, of 1.2 Hz at 60 Hz mains).
struct MainsCase
{
    int mains;
    int rate;
    double toneHz;
    double minRejectionDb;
};

void PrintTo(const MainsCase& c, std::ostream* os)
{
    *os << c.mains << " Hz at " << c.rate;
}

class MainsRejection : public testing::TestWithParam<MainsCase>
{};

TEST_P(MainsRejection, RemovesMainsKeepsTheTone)
{
    const auto& c = GetParam();
    CVarnNotchFilter f(c.mains, c.rate);
    constexpr double kSignal = 1000.0, kMains = 2000.0;
    const std::size_t total = 12 * static_cast<std::size_t>(c.rate);
    const std::size_t settle = 4 * static_cast<std::size_t>(c.rate);
    const std::size_t window = 6 * static_cast<std::size_t>(c.rate);
    std::vector<double> out(total);
    for (std::size_t i = 0; i < total; ++i) {
        const double x = sineAt(i, kSignal, c.toneHz, c.rate) + sineAt(i, kMains, c.mains, c.rate, 0.4);
        out[i] = f.Filter(static_cast<int>(std::lround(x)));
    }
    const double mainsLeft = toneAmplitude(out, c.mains, c.rate, settle, window);
    const double signalLeft = toneAmplitude(out, c.toneHz, c.rate, settle, window);
    RecordProperty("mains_db", std::to_string(decibels(mainsLeft / kMains)));
    EXPECT_LE(decibels(mainsLeft / kMains), -c.minRejectionDb);
    EXPECT_NEAR(signalLeft / kSignal, 1.0, 0.01);
}

INSTANTIATE_TEST_SUITE_P(Rates, MainsRejection,
                         testing::Values(MainsCase{50, 500, 5.0, 40.0},
                                         MainsCase{50, 1000, 5.0, 40.0},
                                         MainsCase{60, 600, 6.0, 40.0},
                                         MainsCase{60, 500, 6.0, 30.0},
                                         MainsCase{60, 1000, 6.0, 40.0}),
                         [](const auto& info) {
                             return std::to_string(info.param.mains) + "Hz_at_"
                                 + std::to_string(info.param.rate);
                         });

TEST(MultiChannelMains, EachChannelMatchesASingleFilter)
{
    CVarnMultiNotchFilter multi(60, 500, 3);
    CMutiBlNotchFilter bl(50, 1000, 3);
    std::vector<CVarnNotchFilter> ref(3, CVarnNotchFilter(60, 500));
    std::vector<CBlNotchFilter> blRef(3, CBlNotchFilter(50, 1000));
    for (int i = 0; i < 1500; ++i) {
        int16_t frame16[3];
        int32_t frame32[3];
        for (int ch = 0; ch < 3; ++ch) {
            frame16[ch] = static_cast<int16_t>(sineAt(i, 300.0 * (ch + 1), 60.0, 500) + 50 * ch);
            frame32[ch] = frame16[ch];
        }
        const int16_t in[3] = {frame16[0], frame16[1], frame16[2]};
        multi.Filter(frame16);
        bl.Filter(frame32);
        for (int ch = 0; ch < 3; ++ch) {
            ASSERT_EQ(frame16[ch], ref[ch].Filter(in[ch]));
            ASSERT_EQ(frame32[ch], blRef[ch].Filter(in[ch]));
        }
    }
}

TEST(MultiChannelMains, InitRedesignsAtThePresentRate)
{
    CMutiBlNotchFilter bl(50, 1000, 2);
    bl.Init(60);
    EXPECT_EQ(bl.channel(0).rate(), 1000);
    EXPECT_EQ(bl.channel(1).subFilters(), 1); // 1000 is no multiple of 600
    CVarnMultiNotchFilter varn(50, 500, 2);
    varn.Init(60, 500);
    EXPECT_TRUE(varn.channel(1).resampling());
}

} // namespace

} // namespace corvana
