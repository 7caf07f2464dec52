#include <gtest/gtest.h>

#include <vector>

#include "acquisition/decoder/SampleConverter.h"

namespace corvana {
namespace {

// Raw frame (a, c1..c6, b) for wanted leads I and II, with the chest channels given.
EcgFrame rawFor(int leadI, int leadII, std::array<int16_t, 6> chest = {})
{
    const int b = -leadII;
    const int a = leadI + b;
    return {static_cast<int16_t>(a), chest[0], chest[1], chest[2], chest[3], chest[4], chest[5], static_cast<int16_t>(b)};
}

// Converts after the start-up blanking of a rate-3 converter (two zero frames) at 1 µV per count.
EcgBatch convertWarm(SampleConverter& converter, std::vector<EcgFrame> frames)
{
    EcgBatch batch;
    const EcgFrame blank{};
    const std::vector<EcgFrame> warmUp(2, blank);
    converter.filterAndConvert8DataTo12Array(warmUp, batch, {});
    converter.filterAndConvert8DataTo12Array(frames, batch, {});
    return batch;
}

// Rate 3 (blanking over after two frames), 1 µV per count.
void setUnitScale(SampleConverter& converter)
{
    converter.setScale(1.0, 3);
}

TEST(SampleConverterTest, WilsonStep)
{
    EcgFrame frame{100, 10, 20, 30, 40, 50, 60, -50};
    SampleConverter::wilsonConverter(frame);
    // k = -(100 - 50) / 3 = -16
    EXPECT_EQ(frame, (EcgFrame{150, 50, -6, 4, 14, 24, 34, 44}));
}

// Raw channels at full scale: a - b, -b and c + k pass the 16-bit limits and stay at them.
// (They used to wrap: I read -1 and II -32768 for a = 32767, b = -32768.)
TEST(SampleConverterTest, WilsonStepSaturates)
{
    EcgFrame frame{32767, 0, 0, 0, 0, 0, 0, -32768};
    SampleConverter::wilsonConverter(frame);
    // k = -(32767 - 32768) / 3 = 0
    EXPECT_EQ(frame, (EcgFrame{32767, 32767, 0, 0, 0, 0, 0, 0}));

    EcgFrame chest{-32768, 32767, -32768, 100, 0, 0, 0, -32768};
    SampleConverter::wilsonConverter(chest);
    // k = 65536 / 3 = 21845: V1 = 54612, V2 = -10923
    EXPECT_EQ(chest, (EcgFrame{0, 32767, 32767, -10923, 21945, 21845, 21845, 21845}));
}

// Limb leads at the 16-bit limits (4 µV per count, raw ±8192): III, aVL and aVF would be
// about ±49150 and ±65535 and stay at the limit with their sign.
TEST(SampleConverterTest, DerivedLeadsAtFullScaleKeepTheirSign)
{
    struct Case
    {
        int rawI, rawII;
        std::vector<int16_t> limb; // I, II, III, aVR, aVL, aVF
    };
    const Case cases[] = {
        {8192, -8192, {32767, -32768, -32768, 1, 32767, -32768}},
        {-8192, 8192, {-32768, 32767, 32767, 1, -32768, 32767}},
    };
    for (const Case& c : cases) {
        SampleConverter converter;
        converter.setScale(4.0, 3);
        const auto batch = convertWarm(converter, {rawFor(c.rawI, c.rawII)});
        for (int lead = 0; lead < 6; ++lead)
            EXPECT_EQ(batch[lead], std::vector<int16_t>{c.limb[lead]}) << "raw I " << c.rawI << " lead " << lead;
    }
    // Unit scale, raw a = 32767 and b = -32768: I and II are both far positive.
    SampleConverter unit;
    setUnitScale(unit);
    const auto batch = convertWarm(unit, {EcgFrame{32767, 0, 0, 0, 0, 0, 0, -32768}});
    const std::vector<int16_t> expected{32767, 32767, 0, -32766, 16384, 16384};
    for (int lead = 0; lead < 6; ++lead)
        EXPECT_EQ(batch[lead], std::vector<int16_t>{expected[lead]}) << "unit scale, lead " << lead;
}

TEST(SampleConverterTest, AugmentedLeadsTruncateHalvesTowardZero)
{
    SampleConverter converter;
    setUnitScale(converter);
    const auto batch = convertWarm(converter, {rawFor(-3, 5)});
    const std::vector<int16_t> expected{-3, 5, 8, -1, -5, 6};
    for (int lead = 0; lead < 6; ++lead)
        EXPECT_EQ(batch[lead], std::vector<int16_t>{expected[lead]}) << "lead " << lead;
}

TEST(SampleConverterTest, ScalingAndDerivedLeadsSaturate)
{
    SampleConverter converter;
    converter.setScale(4.0, 3);
    const auto batch = convertWarm(converter, {rawFor(-5000, 5000)});
    EXPECT_EQ(batch[0][0], -20000);
    EXPECT_EQ(batch[1][0], 20000);
    EXPECT_EQ(batch[2][0], 32767); // III = 40000
    SampleConverter loud;
    loud.setScale(4.0, 3);
    EXPECT_EQ(convertWarm(loud, {rawFor(10000, 0)})[0][0], 32767);
}

TEST(SampleConverterTest, FirstThirdOfASecondIsBlanked)
{
    SampleConverter converter;
    converter.setScale(1.0, 500);
    const std::vector<EcgFrame> frames(200, rawFor(100, 100));
    EcgBatch batch;
    converter.filterAndConvert8DataTo12Array(frames, batch, {});
    EXPECT_EQ(batch[0][166], 0);
    EXPECT_EQ(batch[0][167], 100);
    EXPECT_TRUE(converter.warmedUp());
}

TEST(SampleConverterTest, LeadOff)
{
    struct Case
    {
        uint8_t status;
        std::vector<int> zeroed;
    };
    const Case cases[] = {
        {0x00, {}},
        {0x40, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}}, // cl: every lead
        {0xBF, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}}, // cr with all chest electrodes
        {0x08, {8}},                                    // c3 alone: V3
    };
    for (const auto& c : cases) {
        SampleConverter converter;
    setUnitScale(converter);
        converter.setLeadStatus(LeadStatus::fromByte(c.status));
        const auto batch = convertWarm(converter, {rawFor(200, 300, {10, 20, 30, 40, 50, 60})});
        for (int lead = 0; lead < 12; ++lead) {
            const bool zeroed = std::find(c.zeroed.begin(), c.zeroed.end(), lead) != c.zeroed.end();
            EXPECT_EQ(batch[lead][0] == 0, zeroed) << "status " << int(c.status) << " lead " << lead;
        }
    }
}

TEST(SampleConverterTest, HeartRateFromInterval)
{
    struct Case
    {
        int rr;
        int hr;
    };
    for (const Case c : {Case{300, 100}, Case{100, 300}, Case{1200, 0}, Case{75, 400}, Case{74, 0}})
        EXPECT_EQ(SampleConverter::heartRateFor(500, c.rr), c.hr) << c.rr;
}

TEST(SampleConverterTest, FilterBuildFollowsTheChoices)
{
    struct Case
    {
        FilterSettings settings;
        bool lowpass, highpass, notch, smoother;
    };
    const Case cases[] = {
        {{0, false, 0.0, 250.0, 0.0}, false, false, false, false}, // not below half the rate
        {{0, false, 0.0, 249.9, 0.0}, true, false, false, false},
        {{2, false, 0.5, 40.0, 50.0}, true, true, true, true},
        {{1, false, 0.0, 0.0, 60.0}, false, false, true, true},
    };
    for (const auto& c : cases) {
        SampleConverter converter;
        converter.setScale(1.0, 500);
        converter.createFilters(c.settings, 8);
        EXPECT_EQ(converter.hasLowpass(), c.lowpass);
        EXPECT_EQ(converter.hasHighpass(), c.highpass);
        EXPECT_EQ(converter.hasNotch(), c.notch);
        EXPECT_EQ(converter.hasSmoother(), c.smoother);
        EXPECT_TRUE(converter.hasDetector());
    }
    SampleConverter noRate;
    noRate.createFilters({1, false, 0.5, 40.0, 50.0}, 8);
    EXPECT_FALSE(noRate.hasDetector());
}

TEST(SampleConverterTest, FiltersOffPassScaledValuesUnfiltered)
{
    for (bool on : {true, false}) {
        SampleConverter converter;
    setUnitScale(converter);
        converter.createFilters({0, false, 1.0, 0.0, 0.0}, 8); // 1 Hz high-pass
        converter.setFiltersOn(on);
        const auto batch = convertWarm(converter, std::vector<EcgFrame>(10, rawFor(1000, 0)));
        // At rate 3 a 1 Hz high-pass takes most of a step away at once.
        EXPECT_EQ(batch[0].back() == 1000, !on);
    }
}

} // namespace
} // namespace corvana
