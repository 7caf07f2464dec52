// Noise on every lead during a test: the live ST analysis says so when it starts and when it
// ends, and the heart rate holds meanwhile.
#include "app/control/LiveSTAnalysis.h"
#include "app/control/LiveSTLibrary.h"
#include "tests/support/SyntheticEcg.h"

#include <gtest/gtest.h>

#include <random>

namespace corvana {
namespace {

constexpr int kRate = 500;
constexpr int kSeconds = 50;
constexpr int kNoiseFrom = 20;
constexpr int kNoiseTo = 35;

// One second of the same beats on all twelve leads, with muscle-like noise (white, lightly
// smoothed, 300 uV RMS) on every lead while `noisy`.
EcgBatch secondOf(const test::SyntheticEcg& ecg, int second, bool noisy, std::mt19937& random)
{
    std::normal_distribution<double> white(0.0, 300.0);
    EcgBatch batch;
    for (auto& lead : batch) {
        double previous = 0.0;
        for (int i = 0; i < kRate; ++i) {
            double uv = ecg.samples[std::size_t(second * kRate + i)];
            if (noisy) {
                const double next = white(random);
                uv += (next + previous) * std::sqrt(0.5);
                previous = next;
            }
            lead.push_back(int16_t(std::lround(uv)));
        }
    }
    return batch;
}

TEST(LiveSTNoise, EveryLeadNoisyIsToldWhenItStartsAndWhenItEnds)
{
    LiveSTLibrary library;
    ASSERT_NE(library.objectForRate(kRate), nullptr);
    LiveSTAnalysis st(library);
    std::vector<bool> told;
    st.setNoiseChanged([&told](bool noisy) { told.push_back(noisy); });
    const test::SyntheticEcg ecg = test::makeSyntheticEcg(kRate, kSeconds, 0.75);
    std::mt19937 random(11);
    int noisySeconds = 0;
    for (int second = 0; second < kSeconds; ++second) {
        const bool noise = second >= kNoiseFrom && second < kNoiseTo;
        st.appendSTwithECG(secondOf(ecg, second, noise, random));
        if (!noise)
            EXPECT_TRUE(!st.noisy() || second < kNoiseTo + 3) << "clean at second " << second;
        noisySeconds += st.noisy() ? 1 : 0;
        if (second > 10)
            EXPECT_NEAR(double(st.currentHR()), 80.0, 5.0) << "the rate holds at second " << second;
    }
    EXPECT_GE(noisySeconds, (kNoiseTo - kNoiseFrom) / 2) << "most of the noisy seconds are flagged";
    // Told when it changes: first that the noise began, last that it ended.
    ASSERT_FALSE(told.empty());
    EXPECT_TRUE(told.front());
    EXPECT_FALSE(told.back());
}

} // namespace
} // namespace corvana
