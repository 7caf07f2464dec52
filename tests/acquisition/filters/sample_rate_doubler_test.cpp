#include "acquisition/filters/CDoubleSampleRate.h"
#include "acquisition/filters/CMultiChannelDoubleSampleRate.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace corvana {

namespace {

using Pair = std::pair<int, int>;

struct DoublerCase
{
    std::string name;
    std::vector<int16_t> inputs;
    std::vector<Pair> pairs;
};

// Thresholds 15 and 240 (Init with 1 unit per count), fresh history.
const DoublerCase kCases[] = {
    {"ramp",
     {0, 10, 20, 30, 40, 50, 60, 70},
     {{0, 0}, {0, 0}, {3, 10}, {15, 20}, {24, 30}, {35, 40}, {44, 50}, {55, 60}}},
    {"step_is_held_not_interpolated",
     {0, 0, 0, 0, 500, 500, 500, 500, 500},
     {{0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 500}, {500, 500}, {501, 500}, {499, 500}, {500, 500}}},
    {"constant_start_up_overshoot",
     {100, 100, 100, 100, 100, 100},
     {{-6, 0}, {42, 100}, {117, 100}, {95, 100}, {101, 100}, {99, 100}}},
};

void PrintTo(const DoublerCase& c, std::ostream* os)
{
    *os << c.name;
}

class DoublerSequence : public testing::TestWithParam<DoublerCase>
{};

TEST_P(DoublerSequence, GivesThePairs)
{
    CDoubleSampleRate d;
    d.Init(1.0);
    const auto& c = GetParam();
    ASSERT_EQ(c.inputs.size(), c.pairs.size());
    for (std::size_t i = 0; i < c.inputs.size(); ++i) {
        const int16_t* out = d.GetDoubleSampleRateData(c.inputs[i]);
        EXPECT_EQ(Pair(out[0], out[1]), c.pairs[i]) << "input " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Sequences, DoublerSequence, testing::ValuesIn(kCases),
                         [](const auto& info) { return info.param.name; });

TEST(SampleRateDoubler, FreshObjectUsesDefaultThresholds)
{
    CDoubleSampleRate fresh;
    CDoubleSampleRate reset;
    reset.Init(1.0);
    for (int16_t x : {0, 0, 0, 0, 500, 500, 500, 10, 700}) {
        const int16_t* a = fresh.GetDoubleSampleRateData(x);
        const int16_t* b = reset.GetDoubleSampleRateData(x);
        EXPECT_EQ(Pair(a[0], a[1]), Pair(b[0], b[1]));
    }
    EXPECT_EQ(CDoubleSampleRate::GetNumbers(), 2);
}

TEST(SampleRateDoubler, ThresholdsScaleWithUnitsPerCount)
{
    // At 2 units per count a 200-count jump is 400 units: a step, held rather than interpolated.
    CDoubleSampleRate d;
    d.Init(2.0);
    std::vector<Pair> got;
    for (int16_t x : {0, 0, 0, 0, 200, 200, 200}) {
        const int16_t* out = d.GetDoubleSampleRateData(x);
        got.emplace_back(out[0], out[1]);
    }
    EXPECT_EQ(got[4], Pair(0, 200));
    // Unscaled, the same jump is below 240 and gets interpolated with overshoot.
    CDoubleSampleRate plain;
    plain.Init(1.0);
    for (int i = 0; i < 4; ++i)
        plain.GetDoubleSampleRateData(0);
    const int16_t* out = plain.GetDoubleSampleRateData(200);
    EXPECT_EQ(Pair(out[0], out[1]), Pair(-12, 0));
}

TEST(SampleRateDoubler, InitClearsHistory)
{
    CDoubleSampleRate d;
    d.Init(1.0);
    for (int16_t x : {300, -200, 1000, 5})
        d.GetDoubleSampleRateData(x);
    d.Init(1.0);
    const int16_t* out = d.GetDoubleSampleRateData(0);
    EXPECT_EQ(Pair(out[0], out[1]), Pair(0, 0));
}

TEST(MultiChannelDoubler, EachChannelRunsItsOwnDoubler)
{
    CMultiChannelDoubleSampleRate multi(3);
    multi.Init(1.0);
    EXPECT_EQ(multi.channels(), 3);
    const int16_t inputs[][3] = {{0, 100, 0}, {10, 100, 0}, {20, 100, 0}, {30, 100, 0}, {40, 100, 500}};
    const Pair want[][3] = {{{0, 0}, {-6, 0}, {0, 0}},
                            {{0, 0}, {42, 100}, {0, 0}},
                            {{3, 10}, {117, 100}, {0, 0}},
                            {{15, 20}, {95, 100}, {0, 0}},
                            {{24, 30}, {101, 100}, {0, 500}}};
    for (int i = 0; i < 5; ++i) {
        multi.GetDoubleSampleRateData(inputs[i]);
        const auto frames = multi.GetData();
        for (int ch = 0; ch < 3; ++ch)
            EXPECT_EQ(Pair(frames.first[ch], frames.second[ch]), want[i][ch]) << i << "/" << ch;
    }
}

} // namespace

} // namespace corvana
