// Rolling ECG buffer: trimming to the newest 13,200 samples, the window of the last seconds, the
// ST copy, and writers and readers on several threads at once.
#include "app/control/zkECGBuffer.h"
#include "tests/support/LogWatch.h"

#include <gtest/gtest.h>

#include <QString>

#include <atomic>
#include <barrier>
#include <thread>

namespace corvana {
namespace {

constexpr std::size_t kBatch = 80;

// A 12-lead batch whose samples count on from `first` (lead i adds i), so a window tells which
// samples it holds.
EcgBatch countingBatch(int first, std::size_t samples = kBatch)
{
    EcgBatch batch;
    for (std::size_t lead = 0; lead < batch.size(); ++lead)
        for (std::size_t k = 0; k < samples; ++k)
            batch[lead].push_back(static_cast<int16_t>(first + static_cast<int>(k + lead)));
    return batch;
}

void writeBatches(zkECGBuffer& buffer, int count)
{
    for (int b = 0; b < count; ++b)
        buffer.writeECGs(countingBatch(b * static_cast<int>(kBatch)));
}

} // namespace

TEST(zkECGBuffer, KeepsTheNewest13200SamplesOfEveryLead)
{
    zkECGBuffer buffer;
    writeBatches(buffer, 200); // 16,000 samples: the oldest 2,800 must go
    const auto all = buffer.readLastECGSeconds(30.0f, 500.0f);
    ASSERT_EQ(all.size(), 12u);
    for (std::size_t lead = 0; lead < all.size(); ++lead) {
        ASSERT_EQ(all[lead].size(), 13200u) << lead;
        EXPECT_EQ(all[lead].front(), 2800 + static_cast<int>(lead));
        EXPECT_EQ(all[lead].back(), 15999 + static_cast<int>(lead));
    }
}

TEST(zkECGBuffer, WindowOfTheLastSecondsEndsOneBeforeTheNewest)
{
    struct Case {
        float seconds, rate;
        std::size_t count;
        int first; // value of lead I's first sample
    };
    // The full buffer holds samples 2,800..15,999; buffer index i holds 2,800 + i.
    for (const Case& c : {Case{10.0f, 500.0f, 5000, 2800 + 8199}, Case{30.0f, 500.0f, 13200, 2800},
                          Case{1.5f, 250.0f, 375, 2800 + 13200 - 375 - 1}, Case{0.0f, 500.0f, 0, 0}}) {
        zkECGBuffer buffer;
        writeBatches(buffer, 200);
        const auto window = buffer.readLastECGSeconds(c.seconds, c.rate);
        ASSERT_EQ(window.size(), 12u);
        ASSERT_EQ(window[0].size(), c.count) << c.seconds << " s at " << c.rate;
        if (c.count > 0) {
            EXPECT_EQ(window[0].front(), c.first) << c.seconds << " s at " << c.rate;
        }
    }
}

TEST(zkECGBuffer, EmptyBeforeTheFirstBatchAndAfterCleaning)
{
    zkECGBuffer buffer;
    EXPECT_TRUE(buffer.readLastECGSeconds(10.0f, 500.0f).empty());
    buffer.cleanECGs(); // nothing written yet: nothing to do
    writeBatches(buffer, 3);
    buffer.writeSTtemplates({{1, 2, 3}}, {5}, {0.5f}, 10, 20, 60);
    buffer.cleanECGs();
    const auto after = buffer.readLastECGSeconds(10.0f, 500.0f);
    ASSERT_EQ(after.size(), 12u);
    for (const auto& lead : after)
        EXPECT_TRUE(lead.empty());
    zkECGBuffer::Leads templates;
    std::vector<int16_t> uvs;
    std::vector<float> slopes;
    int16_t z = 0, j = 0, jms = 0;
    EXPECT_FALSE(buffer.readLastST(templates, uvs, slopes, z, j, jms));
}

TEST(zkECGBuffer, UnusualBatchLengthIsLoggedAndStored)
{
    zkECGBuffer buffer;
    test::LogWatch watch("Received ECG number:70");
    buffer.writeECGs(countingBatch(0, 70));
    EXPECT_TRUE(watch.seen());
    EXPECT_EQ(buffer.readLastECGSeconds(1.0f, 500.0f)[0].size(), 70u);
}

TEST(zkECGBuffer, StCopyIsTheCallersAtTheTimeWithPositionsAs16Bit)
{
    zkECGBuffer buffer;
    zkECGBuffer::Leads templates(12, std::vector<int16_t>(300, 7));
    std::vector<int16_t> uvs(12, -50);
    std::vector<float> slopes(12, 1.25f);
    buffer.writeSTtemplates(templates, uvs, slopes, 70000, 150, 60);
    templates[0][0] = 99; // later changes of the caller's lists do not reach the copy
    uvs[0] = 99;

    zkECGBuffer::Leads t;
    std::vector<int16_t> u;
    std::vector<float> s;
    int16_t z = 0, j = 0, jms = 0;
    ASSERT_TRUE(buffer.readLastST(t, u, s, z, j, jms));
    EXPECT_EQ(t[0][0], 7);
    EXPECT_EQ(u[0], -50);
    EXPECT_FLOAT_EQ(s[11], 1.25f);
    EXPECT_EQ(z, static_cast<int16_t>(70000)); // 4464: the low 16 bits
    EXPECT_EQ(j, 150);
    EXPECT_EQ(jms, 60);
}

// Several intake threads delivering the very first batches at once must not lose any: the lead
// lists are made under the buffer's lock.
TEST(zkECGBuffer, ConcurrentFirstBatchesAreAllKept)
{
    constexpr int kThreads = 8;
    for (int round = 0; round < 200; ++round) {
        zkECGBuffer buffer;
        std::barrier start(kThreads);
        std::vector<std::thread> writers;
        for (int t = 0; t < kThreads; ++t)
            writers.emplace_back([&] {
                start.arrive_and_wait();
                buffer.writeECGs(countingBatch(0));
            });
        for (auto& w : writers)
            w.join();
        const auto all = buffer.readLastECGSeconds(100.0f, 500.0f);
        ASSERT_EQ(all.size(), 12u);
        for (const auto& lead : all)
            ASSERT_EQ(lead.size(), kThreads * kBatch) << "round " << round;
    }
}

// The print reads the ST copy on the main thread while the record step replaces it: every read
// must see one whole record, never parts of two.
TEST(zkECGBuffer, StCopyIsReadWhole)
{
    zkECGBuffer buffer;
    const auto writeRecord = [&buffer](int k) {
        const auto v = static_cast<int16_t>(k);
        buffer.writeSTtemplates(zkECGBuffer::Leads(12, std::vector<int16_t>(300, v)), std::vector<int16_t>(12, v),
                                std::vector<float>(12, static_cast<float>(k)), k, k, k);
    };
    writeRecord(0);
    std::atomic<bool> stop{false};
    std::thread writer([&] {
        for (int k = 1; !stop; k = (k + 1) % 1000)
            writeRecord(k);
    });
    for (int read = 0; read < 20000; ++read) {
        zkECGBuffer::Leads t;
        std::vector<int16_t> u;
        std::vector<float> s;
        int16_t z = -1, j = -1, jms = -1;
        ASSERT_TRUE(buffer.readLastST(t, u, s, z, j, jms));
        ASSERT_EQ(t.size(), 12u);
        const int16_t k = t[0][0];
        ASSERT_EQ(t[11][299], k);
        ASSERT_EQ(u[5], k);
        ASSERT_EQ(s[7], static_cast<float>(k));
        ASSERT_EQ(z, k);
        ASSERT_EQ(jms, k);
    }
    stop = true;
    writer.join();
}

} // namespace corvana
