#include "ecgtools/realtime/NSSinSignal.h"

#include "tests/support/QtApp.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <mutex>
#include <thread>

namespace corvana {

namespace {

TEST(NSSinSignal, FirstBatchOfChannelZeroRisesFromZero)
{
    int32_t n = 0;
    const NSSinSignal::Batch batch = NSSinSignal::makeBatch(n);
    EXPECT_EQ(n, 80);
    for (const auto& lead : batch)
        ASSERT_EQ(lead.size(), 80u);
    EXPECT_DOUBLE_EQ(batch[0][0], 0);
    EXPECT_GT(batch[0][1], 0);
    EXPECT_NEAR(batch[0][79], 896.75, 0.01);
    // The next batch continues where this one stopped.
    const NSSinSignal::Batch next = NSSinSignal::makeBatch(n);
    EXPECT_NEAR(next[0][0], std::sin(6.28 * 80 / 446) * 1000, 1e-9);
}

// Channel 5 runs at 32 Hz: 80 samples at 446/s hold about 5.7 periods, i.e. 11 sign changes.
TEST(NSSinSignal, ThirtyTwoHertzChannelCompletesAboutFiveAndAHalfPeriods)
{
    int32_t n = 0;
    const NSSinSignal::Batch batch = NSSinSignal::makeBatch(n);
    const auto& lead = batch[5];
    int crossings = 0;
    for (std::size_t i = 1; i < lead.size(); ++i)
        crossings += (lead[i - 1] < 0) != (lead[i] < 0);
    EXPECT_EQ(crossings, 11);
}

// Keeps each generator's batches apart, by the thread that delivered them: under load one
// generator may deliver several batches before another delivers its first.
class Collector : public NSSinSignalDelegate
{
public:
    void signal(const NSSinSignal::Batch& batch) override
    {
        std::scoped_lock lock(mutex);
        byGenerator[std::this_thread::get_id()].push_back(batch);
        ++delivered;
    }
    std::size_t generators()
    {
        std::scoped_lock lock(mutex);
        return byGenerator.size();
    }
    std::size_t count()
    {
        std::scoped_lock lock(mutex);
        return delivered;
    }
    std::mutex mutex;
    std::map<std::thread::id, std::vector<NSSinSignal::Batch>> byGenerator;
    std::size_t delivered = 0;
};

TEST(NSSinSignal, EveryStartIsAnIndependentGeneratorFromSampleZero)
{
    Collector collector;
    {
        NSSinSignal source;
        source.setDelegate(&collector);
        source.start_signal();
        source.start_signal();
        ASSERT_TRUE(corvana::test::waitUntil([&] { return collector.generators() >= 2; }));
    }   // destroying the source stops and joins both generators
    const std::size_t delivered = collector.count();
    ASSERT_EQ(collector.byGenerator.size(), 2u);
    for (const auto& [thread, batches] : collector.byGenerator) {
        EXPECT_DOUBLE_EQ(batches.front()[0][0], 0);
        // Each counts its own samples from 0, whatever the other has delivered.
        int32_t n = 0;
        for (std::size_t k = 0; k < batches.size(); ++k)
            EXPECT_EQ(batches[k], NSSinSignal::makeBatch(n)) << "batch " << k << " of a generator";
    }
    EXPECT_EQ(collector.count(), delivered);
}

} // namespace

} // namespace corvana
