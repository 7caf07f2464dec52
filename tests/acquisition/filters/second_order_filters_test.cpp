#include "acquisition/filters/CHighpassFilter.h"
#include "acquisition/filters/CLowpassFilter2.h"
#include "acquisition/filters/CMultiChannelHighpass.h"
#include "acquisition/filters/CMultiChannelLowpass2.h"
#include "acquisition/filters/CMultiChannelNotch.h"
#include "acquisition/filters/CNotchFilter.h"
#include "tests/acquisition/filters/SignalProbe.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

namespace corvana {

namespace {

using corvana::test::sineAt;
using corvana::test::toneAmplitude;

constexpr int kRate = 500;

// One filter behind a uniform call, so one table covers all three designs.
struct FilterCase
{
    std::string name;
    std::function<std::function<double(double)>()> make;
    double toneHz;       // probe frequency
    double expectedGain; // steady-state gain at that frequency
    double dcGain;       // steady-state gain at 0 Hz
};

void PrintTo(const FilterCase& c, std::ostream* os)
{
    *os << c.name;
}

template <typename F, typename... Args>
std::function<std::function<double(double)>()> maker(Args... args)
{
    return [=] {
        auto f = std::make_shared<F>(args...);
        return [f](double x) { return f->Filter(x); };
    };
}

std::vector<FilterCase> cases()
{
    return {
        // Butterworth: -3 dB at the corner, unity at 0 Hz.
        {"lowpass40", maker<CLowpassFilter2>(40.0, kRate), 40.0, std::sqrt(0.5), 1.0},
        {"lowpass10_passband", maker<CLowpassFilter2>(10.0, kRate), 1.0, 1.0, 1.0},
        // The single section has damping 2 cos(pi/8): gain 1 / 1.848 at its corner, 0 at DC.
        {"highpass5", maker<CHighpassFilter>(5.0, kRate), 5.0, 1.0 / 1.847759, 0.0},
        {"highpass0.5_passband", maker<CHighpassFilter>(0.5, kRate), 40.0, 1.0, 0.0},
        // Quality 40: the centre vanishes, a tone 5 Hz away is barely touched, DC passes.
        {"notch50", maker<CNotchFilter>(50.0, kRate, 40.0), 50.0, 0.0, 1.0},
        {"notch50_at45", maker<CNotchFilter>(50.0, kRate, 40.0), 45.0, 0.9938, 1.0},
        {"notch60", maker<CNotchFilter>(60.0, kRate, 40.0), 60.0, 0.0, 1.0},
    };
}

class SecondOrderResponse : public testing::TestWithParam<FilterCase>
{};

TEST_P(SecondOrderResponse, ToneGainAfterSettling)
{
    const auto& c = GetParam();
    auto filter = c.make();
    constexpr std::size_t kSettle = 20 * kRate;
    constexpr std::size_t kWindow = 10 * kRate; // whole periods of every probe tone
    std::vector<double> out(kSettle + kWindow);
    for (std::size_t i = 0; i < out.size(); ++i)
        out[i] = filter(sineAt(i, 1000.0, c.toneHz, kRate));
    EXPECT_NEAR(toneAmplitude(out, c.toneHz, kRate, kSettle, kWindow) / 1000.0, c.expectedGain,
                0.002);
}

TEST_P(SecondOrderResponse, ConstantInputSettlesAtDcGain)
{
    const auto& c = GetParam();
    auto filter = c.make();
    double y = 0.0;
    for (int i = 0; i < 60 * kRate; ++i)
        y = filter(1000.0);
    EXPECT_NEAR(y, 1000.0 * c.dcGain, 0.5);
}

INSTANTIATE_TEST_SUITE_P(Designs, SecondOrderResponse, testing::ValuesIn(cases()),
                         [](const auto& info) {
                             std::string n = info.param.name;
                             for (auto& ch : n)
                                 if (!std::isalnum(static_cast<unsigned char>(ch)))
                                     ch = '_';
                             return n;
                         });

TEST(SecondOrderFilters, IntegerFormTruncatesTowardZero)
{
    CLowpassFilter2 asDouble(40.0, kRate);
    CLowpassFilter2 asInt(40.0, kRate);
    for (int x : {-1000, 1000, -1000, 5, -7, 0, 0}) {
        const double y = asDouble.Filter(static_cast<double>(x));
        EXPECT_EQ(asInt.Filter(x), static_cast<int>(std::trunc(y)));
    }
}

TEST(SecondOrderFilters, InitialValueStartsSettled)
{
    CLowpassFilter2 lp(10.0, kRate);
    lp.InitialValue(750);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(lp.Filter(750), 750);
}

TEST(SecondOrderFilters, InitRedesignsAndClears)
{
    CLowpassFilter2 reused(40.0, kRate);
    for (int i = 0; i < 100; ++i)
        reused.Filter(3000);
    reused.Init(20.0);
    CLowpassFilter2 fresh(20.0, kRate);
    for (int x : {100, 200, -300, 50})
        EXPECT_DOUBLE_EQ(reused.Filter(static_cast<double>(x)), fresh.Filter(static_cast<double>(x)));
    EXPECT_EQ(reused.corner(), 20.0);
    EXPECT_EQ(reused.rate(), kRate);
}

TEST(SecondOrderFilters, HighpassCornerZeroDesignsForTheFloor)
{
    CHighpassFilter zero(0.0, kRate);
    CHighpassFilter floor(CHighpassFilter::kMinCornerHz, kRate);
    CHighpassFilter reinit(5.0, kRate);
    reinit.Init(0.0, kRate); // no design exists at 0 Hz: the floor keeps the output finite
    for (int i = 0; i < 50; ++i) {
        const double x = 1000.0 + i;
        const double want = floor.Filter(x);
        EXPECT_DOUBLE_EQ(zero.Filter(x), want);
        EXPECT_DOUBLE_EQ(reinit.Filter(x), want);
    }
}

TEST(SecondOrderFilters, HighpassInitUsesCornerBelowTheFloor)
{
    CHighpassFilter viaInit(1.0, kRate);
    viaInit.Init(0.001, kRate);
    CHighpassFilter viaCtor(0.001, kRate); // raised to 0.01
    bool differs = false;
    for (int i = 0; i < 20; ++i)
        differs |= viaInit.Filter(1000.0) != viaCtor.Filter(1000.0);
    EXPECT_TRUE(differs);
}

TEST(MultiChannelFilters, EachChannelMatchesItsOwnFilter)
{
    CMultiChannelLowpass2 lp(40.0, kRate, 8);
    CMultiChannelHighpass hp(0.5, kRate, 8);
    CMultiChannelNotch notch(40.0, 50.0, kRate, 8);
    std::vector<CLowpassFilter2> lpRef(8, CLowpassFilter2(40.0, kRate));
    std::vector<CHighpassFilter> hpRef(8, CHighpassFilter(0.5, kRate));
    std::vector<CNotchFilter> notchRef(8, CNotchFilter(50.0, kRate, 40.0));
    for (std::size_t i = 0; i < 600; ++i) {
        int16_t frame[8];
        for (int ch = 0; ch < 8; ++ch)
            frame[ch] = static_cast<int16_t>(sineAt(i, 500.0 * (ch + 1), 3.0 + 7.0 * ch, kRate));
        int16_t a[8], b[8], c[8];
        std::copy(frame, frame + 8, a);
        std::copy(frame, frame + 8, b);
        std::copy(frame, frame + 8, c);
        lp.Filter(a);
        hp.Filter(b);
        notch.Filter(c);
        for (int ch = 0; ch < 8; ++ch) {
            ASSERT_EQ(a[ch], lpRef[ch].Filter(int(frame[ch])));
            ASSERT_EQ(b[ch], hpRef[ch].Filter(int(frame[ch])));
            ASSERT_EQ(c[ch], notchRef[ch].Filter(int(frame[ch])));
        }
    }
}

TEST(MultiChannelFilters, ResultsBeyond16BitsWrap)
{
    // A full-scale step through a high-pass overshoots far beyond 32767.
    CMultiChannelHighpass hp(0.5, kRate, 2);
    CHighpassFilter ref(0.5, kRate);
    int16_t frame[2] = {-32768, 0};
    hp.Filter(frame);
    ref.Filter(-32768);
    frame[0] = 32767;
    hp.Filter(frame);
    const int wide = ref.Filter(32767);
    ASSERT_GT(wide, 32767);
    EXPECT_EQ(frame[0], static_cast<int16_t>(wide));
    EXPECT_LT(frame[0], 0);
}

TEST(MultiChannelFilters, InitRedesignsEveryChannel)
{
    CMultiChannelHighpass hp(0.5, kRate, 3);
    int16_t frame[3] = {1000, 2000, 3000};
    hp.Filter(frame);
    hp.Init(2.0, kRate);
    EXPECT_EQ(hp.corner(), 2.0);
    CHighpassFilter ref(2.0, kRate);
    int16_t again[3] = {1000, 1000, 1000};
    hp.Filter(again);
    const int want = ref.Filter(1000);
    for (int16_t v : again)
        EXPECT_EQ(v, want);
}

} // namespace

} // namespace corvana
