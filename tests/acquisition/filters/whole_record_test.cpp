#include "acquisition/filters/ButterwirthFilter.h"
#include "acquisition/filters/NotchFreqDetect.h"
#include "tests/acquisition/filters/SignalProbe.h"
#include "tests/support/SyntheticEcg.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace corvana {

namespace {

using corvana::test::makeSyntheticEcg;
using corvana::test::sineAt;
using corvana::test::toneAmplitude;

constexpr int kRate = 500;

std::vector<double> tone(std::size_t n, double amplitude, double hz, double offset = 0.0)
{
    std::vector<double> v(n);
    for (std::size_t i = 0; i < n; ++i)
        v[i] = offset + sineAt(i, amplitude, hz, kRate);
    return v;
}

struct HighpassCase
{
    double hz;
    double gain; // fourth-order Butterworth magnitude at the effective corner 500/166 Hz
};

class WholeRecordHighpass : public testing::TestWithParam<HighpassCase>
{};

TEST_P(WholeRecordHighpass, HeadForwardTailBackwardSameGain)
{
    // Corner 3 at 500 samples/s designs for 500 / 166 Hz; the record starts with an offset
    // that must go.
    const auto& c = GetParam();
    constexpr int kN = 40 * kRate, kSplit = 20 * kRate;
    auto x = tone(kN, 1000.0, c.hz, 2500.0);
    ButterwirthFilter(3, kRate, x.data(), kN, kSplit);
    const std::size_t win = 5 * kRate;
    EXPECT_NEAR(toneAmplitude(x, c.hz, kRate, kSplit - 2 * win, win) / 1000.0, c.gain, 0.003);
    EXPECT_NEAR(toneAmplitude(x, c.hz, kRate, kSplit + win, win) / 1000.0, c.gain, 0.003);
}

double butterworth4(double hz, double corner)
{
    return 1.0 / std::sqrt(1.0 + std::pow(corner / hz, 8));
}

INSTANTIATE_TEST_SUITE_P(Tones, WholeRecordHighpass,
                         testing::Values(HighpassCase{500.0 / 166, std::sqrt(0.5)},
                                         HighpassCase{1.0, butterworth4(1.0, 500.0 / 166)},
                                         HighpassCase{20.0, 1.0}));

TEST(WholeRecordHighpassEdges, EdgesAreZeroAndOffsetIsGone)
{
    constexpr int kN = 30 * kRate;
    auto x = tone(kN, 0.0, 1.0, 1500.0);
    ButterwirthFilter(3, kRate, x.data(), kN, kN / 2);
    EXPECT_EQ(x[0], 0.0);
    EXPECT_EQ(x[1], 0.0);
    EXPECT_EQ(x[kN - 1], 0.0);
    EXPECT_EQ(x[kN - 2], 0.0);
    for (int i = 3 * kRate; i < kN - 3 * kRate; ++i)
        ASSERT_NEAR(x[i], 0.0, 1.0) << i;
}

TEST(WholeRecordHighpassEdges, SplitOutsideTheRecordAndCornerZero)
{
    auto x = tone(1000, 100.0, 5.0, 50.0);
    auto all = x;
    ButterwirthFilter(1, kRate, all.data(), 1000, 5000); // whole record forward
    auto head = x;
    ButterwirthFilter(1, kRate, head.data(), 1000, 999);
    for (int i = 0; i < 999; ++i)
        ASSERT_DOUBLE_EQ(all[i], head[i]);
    auto untouched = x;
    ButterwirthFilter(0, kRate, untouched.data(), 1000, 500);
    EXPECT_EQ(untouched, x);
    auto one = x;
    ButterwirthFilter(1, kRate, one.data(), 1000, 1);
    EXPECT_EQ(one[0], 0.0); // with a split below 2 the head is zero
}

TEST(MainsSearch, PureToneIsFoundToATenThousandth)
{
    const auto x = tone(10 * kRate, 1000.0, 50.2);
    EXPECT_NEAR(NotchFreqDetect(x.data(), static_cast<int>(x.size()), 50, kRate), 50.2, 0.0001);
}

TEST(MainsSearch, TooShortRecordHasNoEnergy)
{
    const double x[3] = {1.0, -2.0, 3.0};
    EXPECT_EQ(NotchDiv(50.0, x, 3, kRate), 0.0);
}

TEST(MainsSearch, ConstantRecordLeavesNoEnergyWhateverItsLength)
{
    // The middle range holds 2 x (n / 4) values, one fewer than n / 2 for some lengths: the
    // mean is taken over the values summed, or a constant would leave energy behind.
    for (int n : {4000, 4001, 4002, 4003}) {
        const std::vector<double> x(static_cast<std::size_t>(n), 1000.0);
        EXPECT_LT(NotchDiv(50.0, x.data(), n, kRate), 0.1) << n << " samples";
    }
}

// Ten seconds of a synthetic ECG (with baseline wander) and mains of the given frequency
// near the nominal; the search must land on the mains frequency.
struct MainsRecord
{
    int nominal;
    double actual;
    double amplitudeUv;
};

void PrintTo(const MainsRecord& c, std::ostream* os)
{
    *os << c.actual << " Hz near " << c.nominal;
}

class MainsSearchOnEcg : public testing::TestWithParam<MainsRecord>
{};

TEST_P(MainsSearchOnEcg, FindsTheMainsFrequency)
{
    const auto& c = GetParam();
    auto ecg = makeSyntheticEcg(kRate, 10.0, 0.8, -100.0);
    for (std::size_t i = 0; i < ecg.samples.size(); ++i)
        ecg.samples[i] += sineAt(i, 300.0, 0.3, kRate) + sineAt(i, c.amplitudeUv, c.actual, kRate, 1.0);
    const double found = NotchFreqDetect(ecg.samples.data(), static_cast<int>(ecg.samples.size()),
                                         c.nominal, kRate);
    EXPECT_NEAR(found, c.actual, 0.01);
}

INSTANTIATE_TEST_SUITE_P(Grids, MainsSearchOnEcg,
                         testing::Values(MainsRecord{50, 50.0, 100.0}, MainsRecord{50, 49.93, 100.0},
                                         MainsRecord{50, 50.08, 30.0}, MainsRecord{60, 60.0, 100.0},
                                         MainsRecord{60, 59.95, 30.0}, MainsRecord{60, 60.1, 100.0}));

TEST(PostProcess, RemovesMainsFromEveryChannelAndKeepsTheEcg)
{
    constexpr int kChannels = 3;
    const auto ecg = makeSyntheticEcg(kRate, 10.0, 0.8, -100.0);
    const std::size_t n = ecg.samples.size();
    std::vector<std::vector<double>> leads(kChannels);
    std::vector<double*> ptrs;
    const double offsets[kChannels] = {0.0, 2000.0, -1500.0}; // leads at different levels
    for (int ch = 0; ch < kChannels; ++ch) {
        leads[ch].resize(n);
        for (std::size_t i = 0; i < n; ++i)
            leads[ch][i] = offsets[ch] + ecg.samples[i] * (ch + 1) + sineAt(i, 200.0, 50.05, kRate, ch);
        ptrs.push_back(leads[ch].data());
    }
    PostProcess(kChannels, ptrs.data(), static_cast<int>(n), 50, kRate);
    for (int ch = 0; ch < kChannels; ++ch) {
        std::vector<double> error(n);
        for (std::size_t i = 0; i < n; ++i)
            error[i] = leads[ch][i] - (offsets[ch] + ecg.samples[i] * (ch + 1));
        EXPECT_LT(toneAmplitude(error, 50.05, kRate, kRate, n - 2 * kRate), 2.0) << "channel " << ch;
        double worst = 0.0;
        for (std::size_t i = kRate; i < n - kRate; ++i)
            worst = std::max(worst, std::fabs(error[i]));
        EXPECT_LT(worst, 40.0 * (ch + 1)) << "channel " << ch;
    }
}

TEST(PostProcess, LeadsDoNotLeakIntoEachOther)
{
    constexpr int kN = 5 * kRate;
    auto busy = tone(kN, 300.0, 50.0, 3000.0);
    std::vector<double> flat(kN, 0.0);
    double* leads[2] = {busy.data(), flat.data()};
    PostProcess(2, leads, kN, 50, kRate);
    for (int i = 0; i < kN; ++i)
        ASSERT_EQ(flat[i], 0.0) << i;
}

} // namespace

} // namespace corvana
