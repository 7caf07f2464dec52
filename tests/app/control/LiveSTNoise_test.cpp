// Noise on every lead during a test: the live ST analysis says so when it starts and when it
// ends, and the heart rate holds meanwhile.
#include "app/control/LiveSTAnalysis.h"
#include "app/control/LiveSTLibrary.h"
#include "tests/app/control/STEpisodeEcg.h"

#include <gtest/gtest.h>


namespace corvana {
namespace {

constexpr int kRate = 500;
constexpr int kSeconds = 50;
constexpr int kNoiseFrom = 20;
constexpr int kNoiseTo = 35;

// The same beats on all twelve leads, with muscle noise on every lead in the noisy seconds.
EcgBatch noisyRecording()
{
    const test::SyntheticEcg ecg = test::makeSyntheticEcg(kRate, kSeconds, 0.75);
    EcgBatch batch;
    for (auto& lead : batch)
        for (double uv : ecg.samples)
            lead.push_back(int16_t(std::lround(uv)));
    test::addMuscleNoise(batch, std::size_t(kNoiseFrom * kRate), std::size_t(kNoiseTo * kRate), 300.0, 11);
    return batch;
}

// One second of it.
EcgBatch secondOf(const EcgBatch& recording, int second)
{
    EcgBatch batch;
    for (std::size_t lead = 0; lead < batch.size(); ++lead)
        batch[lead].assign(recording[lead].begin() + second * kRate, recording[lead].begin() + (second + 1) * kRate);
    return batch;
}

TEST(LiveSTNoise, EveryLeadNoisyIsToldWhenItStartsAndWhenItEnds)
{
    LiveSTLibrary library;
    ASSERT_NE(library.objectForRate(kRate), nullptr);
    LiveSTAnalysis st(library);
    std::vector<bool> told;
    st.setNoiseChanged([&told](bool noisy) { told.push_back(noisy); });
    const EcgBatch recording = noisyRecording();
    int noisySeconds = 0;
    for (int second = 0; second < kSeconds; ++second) {
        const bool noise = second >= kNoiseFrom && second < kNoiseTo;
        st.appendSTwithECG(secondOf(recording, second));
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
