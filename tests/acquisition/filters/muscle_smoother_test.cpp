#include "acquisition/filters/CMultiChannelSmooth.h"
#include "acquisition/filters/CMultiChannelSmoothEx.h"
#include "acquisition/filters/CSmoothFilter.h"
#include "tests/acquisition/filters/SignalProbe.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

namespace corvana {

namespace {

constexpr int kRate = 500;

TEST(MuscleSmoother, ConstantInputFromReset)
{
    CSmoothFilter s(kRate, 10.0);
    std::vector<int> out;
    for (int i = 0; i < 600; ++i)
        out.push_back(s.Smooth(1000));
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(out[i], 0) << "output " << i + 1;
    EXPECT_NE(out[5], 0);
    for (int i = 16; i < 600; ++i) {
        ASSERT_GE(out[i], 998) << "output " << i + 1;
        ASSERT_LE(out[i], 1010) << "output " << i + 1;
    }
    for (int i = 376; i < 600; ++i)
        ASSERT_EQ(out[i], 1000) << "output " << i + 1;
}

TEST(MuscleSmoother, ThreePassesSettleAtTheLevel)
{
    CMultiChannelSmoothEx chain(kRate, 1, true);
    EXPECT_EQ(chain.passes(), 3);
    int16_t v = 0;
    for (int i = 0; i < 2000; ++i) {
        v = 1000;
        chain.Smooth(&v);
    }
    EXPECT_EQ(v, 1000);
}

TEST(MuscleSmoother, LightSmootherIsOnePassAt25Hz)
{
    CMultiChannelSmoothEx light(kRate, 2, false);
    CSmoothFilter ref(kRate, 25.0);
    EXPECT_EQ(light.passes(), 1);
    for (int i = 0; i < 300; ++i) {
        const int x = static_cast<int>(corvana::test::sineAt(i, 800.0, 7.0, kRate)) + (i % 3) * 40;
        int16_t frame[2] = {static_cast<int16_t>(x), static_cast<int16_t>(x)};
        light.Smooth(frame);
        const int want = ref.Smooth(x);
        ASSERT_EQ(frame[0], want);
        ASSERT_EQ(frame[1], want);
    }
}

// Steady muscle-like noise (uniform white, +-150) on a flat line, then one narrow QRS-like
// triangle: the noise is averaged over 9 samples (about a third of its RMS left), the
// sudden complex only by three points.
TEST(MuscleSmoother, FlattensSteadyNoiseButKeepsTheComplex)
{
    CSmoothFilter s(kRate, 10.0);
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> noise(-150, 150);
    constexpr int kQrsAt = 8000, kQrsHalfWidth = 10, kQrsHeight = 1500;
    std::vector<int> in, out;
    for (int i = 0; i < 9000; ++i) {
        int x = noise(rng);
        const int d = std::abs(i - kQrsAt);
        if (d < kQrsHalfWidth)
            x += kQrsHeight * (kQrsHalfWidth - d) / kQrsHalfWidth;
        in.push_back(x);
        out.push_back(s.Smooth(x));
    }
    auto rms = [](const std::vector<int>& v, int from, int to) {
        double sum = 0.0;
        for (int i = from; i < to; ++i)
            sum += double(v[i]) * v[i];
        return std::sqrt(sum / (to - from));
    };
    EXPECT_LT(rms(out, 3000, 7000), rms(in, 3000, 7000) / 2.5);
    const int peak = *std::max_element(out.begin() + kQrsAt, out.begin() + kQrsAt + 40);
    EXPECT_GT(peak, 0.85 * kQrsHeight);
}

TEST(MuscleSmoother, InitRestartsTheStatistics)
{
    CSmoothFilter a(kRate, 10.0);
    for (int i = 0; i < 50; ++i)
        a.Smooth(1000);
    a.Init(); // the low-pass keeps its settled state, rings restart from zero
    EXPECT_EQ(a.Smooth(1000), 0);
}

TEST(MuscleSmoother, FrameResultsWrapTo16Bits)
{
    CMultiChannelSmooth multi(kRate, 1, 10.0);
    CSmoothFilter ref(kRate, 10.0);
    for (int i = 0; i < 400; ++i) {
        const int16_t x = (i / 20) % 2 ? 32767 : -32768; // full-scale square wave overshoots
        int16_t frame = x;
        multi.Smooth(&frame);
        ASSERT_EQ(frame, static_cast<int16_t>(ref.Smooth(x)));
    }
}

TEST(MuscleSmoother, RateBelowOneRingSamplePassesThrough)
{
    CSmoothFilter slow(20, 10.0);
    EXPECT_EQ(slow.Smooth(321), 321);
}

} // namespace

} // namespace corvana
