#include "acquisition/filters/MultiChannelBaseline.h"
#include "acquisition/filters/RealtimeBaselineDrift.h"
#include "tests/support/SyntheticEcg.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

namespace corvana {

namespace {

using corvana::test::makeSyntheticEcg;
using corvana::test::SyntheticEcg;

constexpr int kRate = 500;

TEST(BaselineDrift, WithoutMarkersReplayStartsAfterTheThirdAverageKnot)
{
    // Knots every 751 samples from the 752nd on; the third (input 2254) starts the replay
    // of ring position 0, so the output is the input 2254 samples late.
    constexpr int kDelay = 2254;
    RealtimeBaselineDrift d(kRate, false);
    std::vector<int> in, out;
    for (int i = 0; i < 4000; ++i) {
        in.push_back(static_cast<int>(300 * std::sin(i * 0.05)) + i % 17);
        int marker = 0;
        out.push_back(d.drift(in.back(), marker, false));
        EXPECT_EQ(d.ReplayAvailable(), i + 1 >= kDelay) << i;
    }
    for (int i = 0; i < kDelay; ++i)
        ASSERT_EQ(out[i], 0) << i;
    for (int i = kDelay; i < 4000; ++i)
        ASSERT_EQ(out[i], in[i - kDelay]) << i;
}

TEST(BaselineDrift, MarkersComeBackDelayedWithTheirSamples)
{
    RealtimeBaselineDrift d(kRate, true);
    std::vector<int> in, out, markers;
    for (int i = 0; i < 6000; ++i) {
        in.push_back(i);
        int marker = i % 400 == 200 ? 1 : 0;
        out.push_back(d.drift(in.back(), marker, false));
        markers.push_back(marker);
    }
    int returned = 0;
    for (int i = 0; i < 6000; ++i) {
        if (!markers[i])
            continue;
        ++returned;
        // The delayed marker sits on the replayed sample that carried it.
        EXPECT_EQ(out[i] % 400, 200) << i;
    }
    EXPECT_GT(returned, 5);
}

TEST(BaselineDrift, ObjectWithoutMarkersLeavesTheMarkerAlone)
{
    RealtimeBaselineDrift d(kRate, false);
    int marker = 7;
    d.drift(100, marker, true);
    EXPECT_EQ(marker, 7);
}

// A synthetic ECG with 100 uV ST depression, its R peaks marked as a beat detector would,
// plus baseline wander; the ST level (J+60 ms against the PR segment) of every replayed
// beat, once the curve has three knots, is compared with the clean ECG's. The curve has one
// knot per beat, so fast wander needs a fast heart: at 0.5 Hz the ST error is about 0.12 of
// the wander amplitude at 120 bpm and 0.35 at 75 bpm (the cases below stay within 25 uV).
struct WanderCase
{
    std::string name;
    double rrSeconds;
    std::function<double(double)> wanderUv; // of time in seconds
    double skipFrom, skipTo; // seconds of input whose beats are exempt (around a step)
};

void PrintTo(const WanderCase& c, std::ostream* os)
{
    *os << c.name;
}

double sineWander(double t, double hz, double amplitude)
{
    return amplitude * std::sin(2.0 * std::numbers::pi * hz * t + 0.3);
}

class WanderRemoval : public testing::TestWithParam<WanderCase>
{};

TEST_P(WanderRemoval, KeepsTheStLevel)
{
    const auto& c = GetParam();
    constexpr double kSeconds = 60.0;
    constexpr double kStShiftUv = -100.0;
    const auto ecg = makeSyntheticEcg(kRate, kSeconds, c.rrSeconds, kStShiftUv);
    RealtimeBaselineDrift d(kRate, true);
    std::vector<double> out(ecg.samples.size());
    std::vector<int> beatOut(ecg.samples.size());
    std::vector<double> sourceSecond(ecg.samples.size(), -1.0);
    std::size_t next = 0;
    for (std::size_t i = 0; i < ecg.samples.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        int marker = 0;
        if (next < ecg.rPeaks.size() && ecg.rPeaks[next] == i) {
            marker = static_cast<int>(next) + 1; // beat number, to trace it through the delay
            ++next;
        }
        out[i] = d.drift(static_cast<int>(std::lround(ecg.samples[i] + c.wanderUv(t))), marker, true);
        beatOut[i] = marker;
    }
    const double cleanSt = SyntheticEcg::stLevel(ecg.samples, ecg.rPeaks[10], kRate);
    const auto prBack = static_cast<std::size_t>(-SyntheticEcg::kPrOffsetMs * kRate / 1000);
    int checked = 0;
    double worstSt = 0.0, worstPr = 0.0;
    for (std::size_t i = prBack; i + kRate < out.size(); ++i) {
        if (beatOut[i] < 4) // the first knots start the curve
            continue;
        const std::size_t r = ecg.rPeaks[beatOut[i] - 1];
        const double beatSecond = static_cast<double>(r) / kRate;
        if (beatSecond > c.skipFrom && beatSecond < c.skipTo)
            continue;
        ++checked;
        worstSt = std::max(worstSt, std::fabs(SyntheticEcg::stLevel(out, i, kRate) - cleanSt));
        worstPr = std::max(worstPr, std::fabs(out[i - prBack] - ecg.samples[r - prBack]));
    }
    EXPECT_GT(checked, 30);
    EXPECT_LE(worstSt, 25.0) << "ST level shifted";
    EXPECT_LE(worstPr, 25.0) << "wander left at the PR segment";
}

const double kNever = -1.0;

INSTANTIATE_TEST_SUITE_P(
    Wander, WanderRemoval,
    testing::Values(
        WanderCase{"breathing_0.1Hz_1mV_75bpm", 0.8, [](double t) { return sineWander(t, 0.1, 1000.0); },
                   kNever, kNever},
        WanderCase{"breathing_0.25Hz_500uV_120bpm", 0.5,
                   [](double t) { return sineWander(t, 0.25, 500.0); }, kNever, kNever},
        WanderCase{"breathing_0.25Hz_300uV_75bpm", 0.8,
                   [](double t) { return sineWander(t, 0.25, 300.0); }, kNever, kNever},
        WanderCase{"exercise_0.5Hz_150uV_120bpm", 0.5,
                   [](double t) { return sineWander(t, 0.5, 150.0); }, kNever, kNever},
        // An electrode step of 1 mV: the beat spanning it and one beat either side are
        // bridged by the curve; every other beat keeps its ST level.
        WanderCase{"step_1mV_120bpm", 0.5, [](double t) { return t > 30.1 ? 1000.0 : 0.0; }, 29.4,
                   30.6},
        WanderCase{"step_1mV_75bpm", 0.8, [](double t) { return t > 30.1 ? 1000.0 : 0.0; }, 29.2,
                   31.0}),
    [](const auto& info) {
        std::string n = info.param.name;
        for (auto& ch : n)
            if (ch == '.')
                ch = '_';
        return n;
    });

TEST(MultiChannelBaseline, ChannelsShareKnotsAndReturnTheDelayedMarker)
{
    constexpr int kChannels = 3;
    MultiChannelBaseline multi(kRate, kChannels);
    RealtimeBaselineDrift single(kRate, true);
    const auto ecg = makeSyntheticEcg(kRate, 12.0, 0.8);
    std::size_t next = 0;
    int delayedMarkers = 0;
    for (std::size_t i = 0; i < ecg.samples.size(); ++i) {
        int marker = 0;
        if (next < ecg.rPeaks.size() && ecg.rPeaks[next] == i) {
            marker = 1;
            ++next;
        }
        const auto x = static_cast<int16_t>(ecg.samples[i] + sineWander(i / double(kRate), 0.2, 400.0));
        int16_t frame[kChannels] = {x, x, x};
        const int returned = multi.Drift(frame, marker, true);
        int singleMarker = marker;
        const int want = single.drift(x, singleMarker, true);
        for (int16_t v : frame)
            ASSERT_EQ(v, want) << i;
        ASSERT_EQ(returned, singleMarker) << i;
        delayedMarkers += returned != 0;
    }
    EXPECT_TRUE(multi.ReplayAvailable());
    EXPECT_GT(delayedMarkers, 5);
}

TEST(BaselineDrift, BelowHundredHertzTheKnotIsTheSampleAtFullReach)
{
    // Windows shrink to one sample, so every window is equally flat and the first, reach
    // samples before the beat, wins. Only that sample is raised: knots on it put the whole
    // curve at its level, knots anywhere else would leave the flat line untouched.
    constexpr int kLevel = 300;
    constexpr int kBeatEvery = 40;
    for (int rate : {50, 80}) {
        const int reach = rate * 136 / 1000;
        RealtimeBaselineDrift d(rate, true);
        int replayed = 0;
        for (int i = 0; i < 20 * kBeatEvery; ++i) {
            int marker = i > 0 && i % kBeatEvery == 0 ? 1 : 0;
            const int x = (i + reach) % kBeatEvery == 0 ? kLevel : 0;
            const int y = d.drift(x, marker, true);
            if (!d.ReplayAvailable())
                continue;
            ++replayed;
            ASSERT_TRUE(y == -kLevel || y == 0) << rate << " Hz, sample " << i << ": " << y;
        }
        EXPECT_GT(replayed, 10 * kBeatEvery) << rate << " Hz";
    }
}

TEST(BaselineDrift, InitDriftRestartsTheKnotsOnTheSameRings)
{
    RealtimeBaselineDrift d(kRate, false);
    int marker = 0;
    for (int i = 0; i < 3000; ++i)
        d.drift(i % 50, marker, true);
    ASSERT_TRUE(d.ReplayAvailable());
    d.InitDrift();
    EXPECT_FALSE(d.ReplayAvailable());
    EXPECT_EQ(d.drift(10, marker, true), 0);
}

} // namespace

} // namespace corvana
