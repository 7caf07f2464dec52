// Resting-ECG collector: whole seconds held, the answer that ends the resting phase, emptying,
// and a rate not known yet.
#include "app/control/StressECGSwapCollection.h"

#include <gtest/gtest.h>

namespace corvana {
namespace {

EcgBatch batchOf(std::size_t samples)
{
    EcgBatch batch;
    for (auto& lead : batch)
        lead.assign(samples, 100);
    return batch;
}

} // namespace

TEST(StressECGSwapCollection, AnswersYesOnceTheWholeSecondsExceedTheWantedOnes)
{
    StressECGSwapCollection collector;
    ASSERT_FLOAT_EQ(collector.availableSeconds(), 20.0f);
    // 100 samples a batch at 500/s: 10,000 samples are 20 s (not more than 20), 10,499 still 20.
    for (int b = 1; b <= 104; ++b)
        ASSERT_FALSE(collector.availableWithECGs(batchOf(100), 500)) << "batch " << b;
    EXPECT_FLOAT_EQ(collector.existECGsDuration(), 20.0f);
    ASSERT_FALSE(collector.availableWithECGs(batchOf(99), 500)); // 10,499
    EXPECT_FLOAT_EQ(collector.existECGsDuration(), 20.0f);
    EXPECT_TRUE(collector.availableWithECGs(batchOf(1), 500)); // 10,500: 21 whole seconds
    EXPECT_EQ(collector.ecgsArray()[11].size(), 10500u);
}

TEST(StressECGSwapCollection, CleaningKeepsTheRateAndTheWantedSeconds)
{
    StressECGSwapCollection collector;
    collector.setAvailableSeconds(60.0f);
    collector.availableWithECGs(batchOf(2500), 500);
    EXPECT_FLOAT_EQ(collector.existECGsDuration(), 5.0f);
    collector.clean();
    EXPECT_FLOAT_EQ(collector.existECGsDuration(), 0.0f);
    EXPECT_EQ(collector.rate(), 500);
    EXPECT_FLOAT_EQ(collector.availableSeconds(), 60.0f);
    EXPECT_TRUE(collector.ecgsArray()[0].empty());
}

// A filler batch empties the collector before any real batch told the rate: its duration is
// then asked for and must be 0 s, not a division by zero.
TEST(StressECGSwapCollection, NoRateYetHoldsNoSeconds)
{
    StressECGSwapCollection collector;
    collector.clean();
    EXPECT_FLOAT_EQ(collector.existECGsDuration(), 0.0f);
    EXPECT_FALSE(collector.availableWithECGs(batchOf(80), 0));
    EXPECT_FLOAT_EQ(collector.existECGsDuration(), 0.0f);
    EXPECT_EQ(collector.ecgsArray()[0].size(), 80u);
}

} // namespace corvana
