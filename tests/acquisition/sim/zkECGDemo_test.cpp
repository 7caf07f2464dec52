#include "acquisition/sim/zkECGDemo.h"

#include "platform/plist/PropertyList.h"
#include "tests/support/QtApp.h"
#include "tests/support/TestPaths.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QVariantMap>

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <optional>
#include <vector>

namespace corvana {

using corvana::EcgBatch;
using Clock = std::chrono::steady_clock;

namespace {

// One stored record: I, II, V1..V6 as 16-bit little-endian values.
QByteArray record(const std::array<int16_t, 8>& fields)
{
    QByteArray bytes;
    for (int16_t f : fields) {
        bytes.append(static_cast<char>(f & 0xff));
        bytes.append(static_cast<char>((static_cast<uint16_t>(f) >> 8) & 0xff));
    }
    return bytes;
}

// Record k of a generated recording: I = base + k, II = 2 * I, V1..V6 = base + k + lead.
QByteArray records(int count, int base)
{
    QByteArray bytes;
    for (int k = 0; k < count; ++k) {
        const int i = base + k;
        bytes += record({static_cast<int16_t>(i), static_cast<int16_t>(2 * i), static_cast<int16_t>(i + 1),
                         static_cast<int16_t>(i + 2), static_cast<int16_t>(i + 3), static_cast<int16_t>(i + 4),
                         static_cast<int16_t>(i + 5), static_cast<int16_t>(i + 6)});
    }
    return bytes;
}

constexpr int kStaticBase = 1;     // resting records read 1, 2, 3, ...
constexpr int kStressBase = 10000; // exercise records read 10000, 10001, ...
constexpr int kOtherStaticBase = 5000; // resting records of a second demo
constexpr int kFeedWaitMs = test::kDefaultWaitMs;

// Collects what the feeding thread delivers.
struct Sink {
    struct Delivery {
        EcgBatch batch;
        bool disconnected;
        Clock::time_point at;
    };
    std::mutex mutex;
    std::vector<Delivery> batches;
    std::vector<int64_t> heartRates;

    zkECGDemo::ECGHandler ecg(std::function<void()> then = {})
    {
        return [this, then](const EcgBatch& batch, bool disconnected) {
            {
                std::scoped_lock lock(mutex);
                batches.push_back({batch, disconnected, Clock::now()});
            }
            if (then)
                then();
        };
    }
    zkECGDemo::HeartRateHandler heartRate()
    {
        return [this](int64_t bpm) {
            std::scoped_lock lock(mutex);
            heartRates.push_back(bpm);
        };
    }
    std::size_t count()
    {
        std::scoped_lock lock(mutex);
        return batches.size();
    }
    bool waitFor(std::size_t n)
    {
        return corvana::test::waitUntil([&] { return count() >= n; });
    }
};

class DemoFolder : public ::testing::Test
{
protected:
    void addDemo(const QString& name, const QVariantMap& info, const QByteArray& rest, const QByteArray& stress)
    {
        QDir(dir.path()).mkpath(name);
        const QString folder = dir.filePath(name);
        if (!info.isEmpty()) {
            ASSERT_TRUE(corvana::PropertyList::writeFile(folder + "/Info.plist", info));
        }
        write(folder + "/StaticECG.dat", rest);
        write(folder + "/StressECG.dat", stress);
    }
    // The first batch (80 records at rate 16000) a demo plays from the resting recording `rest`.
    std::optional<EcgBatch> firstRestingBatch(const QByteArray& rest)
    {
        addDemo("A", {{"rate", 16000}}, rest, records(160, kStressBase));
        zkECGDemo demo(dir.path());
        demo.startECGDemoHandler(sink.ecg(), sink.heartRate());
        const bool played = sink.waitFor(1);
        demo.stop();
        std::scoped_lock lock(sink.mutex);
        return played ? std::optional(sink.batches[0].batch) : std::nullopt;
    }
    static void write(const QString& path, const QByteArray& bytes)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    QTemporaryDir dir;
    Sink sink;
};

TEST_F(DemoFolder, InfoPlistGivesRateAndRestingHeartRate)
{
    addDemo("A", {{"rate", 500}, {"staticHR", 72}}, records(100, kStaticBase), records(160, kStressBase));
    addDemo("B", {}, records(100, kStaticBase), records(160, kStressBase));
    addDemo("C", {{"rate", 0}, {"staticHR", "fast"}}, records(100, kStaticBase), records(160, kStressBase));
    addDemo("D", {{"rate", -500}, {"staticHR", qint64(1) << 40}}, records(100, kStaticBase), records(160, kStressBase));
    zkECGDemo demo(dir.path());
    EXPECT_EQ(demo.availableDemos(), QStringList({"A", "B", "C", "D"}));
    EXPECT_EQ(demo.demoName(), "A");
    EXPECT_EQ(demo.rate(), 500);
    EXPECT_EQ(demo.staticHR(), 72);
    demo.setDemoName("B");
    EXPECT_EQ(demo.rate(), 660);
    EXPECT_EQ(demo.staticHR(), 79);
    for (const char* name : {"C", "D"}) {
        demo.setDemoName(name);
        EXPECT_EQ(demo.rate(), 660) << name;
        EXPECT_EQ(demo.staticHR(), 79) << name;
    }
}

TEST_F(DemoFolder, RestingFeedWrapsAroundAndReportsHeartRate)
{
    addDemo("A", {{"rate", 16000}, {"staticHR", 72}}, records(100, kStaticBase), records(160, kStressBase));
    zkECGDemo demo(dir.path());
    ASSERT_TRUE(demo.startECGDemoHandler(sink.ecg(), sink.heartRate()));
    ASSERT_TRUE(sink.waitFor(2));
    demo.stop();
    std::scoped_lock lock(sink.mutex);
    const EcgBatch& first = sink.batches[0].batch;
    const EcgBatch& second = sink.batches[1].batch;
    for (const auto& lead : first)
        EXPECT_EQ(lead.size(), 80u);
    EXPECT_EQ(first[corvana::kLeadI].front(), 1);
    EXPECT_EQ(first[corvana::kLeadI].back(), 80);
    // records 81..100, then 1..60
    EXPECT_EQ(second[corvana::kLeadI][0], 81);
    EXPECT_EQ(second[corvana::kLeadI][19], 100);
    EXPECT_EQ(second[corvana::kLeadI][20], 1);
    EXPECT_EQ(second[corvana::kLeadI][79], 60);
    EXPECT_FALSE(sink.batches[0].disconnected);
    ASSERT_GE(sink.heartRates.size(), 2u);
    EXPECT_EQ(sink.heartRates[0], 72);
}

TEST_F(DemoFolder, PlayedBatchesKeepTheLeadRelations)
{
    const auto played = firstRestingBatch(records(100, -37));
    ASSERT_TRUE(played);
    const EcgBatch& b = *played;
    for (std::size_t n = 0; n < 80; ++n) {
        const int i = b[corvana::kLeadI][n];
        const int ii = b[corvana::kLeadII][n];
        EXPECT_EQ(b[corvana::kLeadIII][n], ii - i);
        EXPECT_EQ(b[corvana::kLeadAVR][n], -((i + ii) / 2));
        EXPECT_EQ(b[corvana::kLeadAVL][n], i - ii / 2);
        EXPECT_EQ(b[corvana::kLeadAVF][n], ii - i / 2);
        EXPECT_EQ(b[corvana::kLeadV6][n], i + 6);
    }
}

// Stored limb leads at ±32767 µV, alternating in sign: III, aVL and aVF of the played batch
// pass the 16-bit limits and stay at them with their sign (they used to wrap to -2, -16386
// and 16386 and back).
TEST_F(DemoFolder, PlayedLimbLeadsAtFullScaleKeepTheirSign)
{
    QByteArray rest;
    for (int k = 0; k < 50; ++k)
        rest += record({32767, -32767, 1, 2, 3, 4, 5, 6}) + record({-32767, 32767, 1, 2, 3, 4, 5, 6});
    const auto played = firstRestingBatch(rest);
    ASSERT_TRUE(played);
    const EcgBatch& b = *played;
    for (std::size_t n = 0; n < 2; ++n) {
        const int sign = n == 0 ? 1 : -1;
        EXPECT_EQ(b[corvana::kLeadI][n], sign * 32767) << n;
        EXPECT_EQ(b[corvana::kLeadIII][n], sign > 0 ? -32768 : 32767) << n;
        EXPECT_EQ(b[corvana::kLeadAVR][n], 0) << n;
        EXPECT_EQ(b[corvana::kLeadAVL][n], sign > 0 ? 32767 : -32768) << n;
        EXPECT_EQ(b[corvana::kLeadAVF][n], sign > 0 ? -32768 : 32767) << n;
    }
}

TEST_F(DemoFolder, BatchesArePacedByAbsoluteDeadlines)
{
    constexpr int kRate = 4000;  // 20 ms a batch
    addDemo("A", {{"rate", kRate}}, records(100, kStaticBase), records(160, kStressBase));
    zkECGDemo demo(dir.path());
    // The pacing starts after this, so no batch may come before its deadline counted from here,
    // however late a loaded machine runs the feeding thread.
    const Clock::time_point beforeStart = Clock::now();
    demo.startECGDemoHandler(sink.ecg(), sink.heartRate());
    ASSERT_TRUE(sink.waitFor(11));
    demo.stop();
    std::scoped_lock lock(sink.mutex);
    for (std::size_t k = 1; k < 11; ++k) {
        const double seconds = std::chrono::duration<double>(sink.batches[k].at - beforeStart).count();
        EXPECT_GE(seconds, k * 80.0 / kRate) << "batch " << k << " came before its deadline";
    }
}

TEST_F(DemoFolder, PauseFlagsChooseTheFeed)
{
    // 2.5 blocks of exercise: the partial last block is never played.
    addDemo("A", {{"rate", 16000}}, records(100, kStaticBase), records(200, kStressBase));
    zkECGDemo demo(dir.path());
    EXPECT_FALSE(demo.pauseStaticDemoECG());
    EXPECT_TRUE(demo.pauseStressDemoECG());
    demo.staticECG_pause();
    demo.stressECG_continue();
    demo.startECGDemoHandler(sink.ecg(), sink.heartRate());
    ASSERT_TRUE(sink.waitFor(3));
    demo.stop();
    {
        std::scoped_lock lock(sink.mutex);
        EXPECT_EQ(sink.batches[0].batch[corvana::kLeadI][0], kStressBase);
        EXPECT_EQ(sink.batches[1].batch[corvana::kLeadI][0], kStressBase + 80);
        EXPECT_EQ(sink.batches[2].batch[corvana::kLeadI][0], kStressBase);
        EXPECT_TRUE(sink.heartRates.empty()) << "no heart rate with the exercise feed";
        sink.batches.clear();
    }
    demo.stressECG_pause();
    // The first tick sends the disconnected pattern; its handler reconnects, so that same tick
    // goes on to the two paused feeds. A restart joins the feeding thread: that tick is over.
    demo.setDemoDisconnected(true);
    demo.startECGDemoHandler(sink.ecg([&] { demo.setDemoDisconnected(false); }), sink.heartRate());
    ASSERT_TRUE(sink.waitFor(1));
    demo.startECGDemoHandler(sink.ecg(), sink.heartRate());
    EXPECT_EQ(sink.count(), 1u) << "both feeds paused";
    demo.staticECG_continue();
    EXPECT_TRUE(sink.waitFor(2)) << "resuming continues at the same pace";
    demo.stop();
    std::scoped_lock lock(sink.mutex);
    EXPECT_TRUE(sink.batches[0].disconnected);
    EXPECT_FALSE(sink.batches[1].disconnected);
    EXPECT_EQ(sink.batches[1].batch[corvana::kLeadI][0], kStaticBase) << "the resting feed, never played before";
}

// The first batch's handler holds its tick until stop() has begun: the rest of that tick (the
// heart rate) is over by the time stop() returns, and no callback runs after it.
TEST_F(DemoFolder, StopWaitsForTheTickInFlight)
{
    addDemo("A", {{"rate", 16000}, {"staticHR", 72}}, records(100, kStaticBase), records(160, kStressBase));
    std::atomic<bool> ticking = false;
    std::atomic<bool> stopReturned = false;
    std::atomic<int> heartRates = 0;
    std::atomic<int> callsAfterStop = 0;
    const auto call = [&] {
        if (stopReturned)
            ++callsAfterStop;
    };
    {
        zkECGDemo demo(dir.path());
        demo.startECGDemoHandler(
            [&](const EcgBatch&, bool) {
                call();
                ticking = true;
                EXPECT_TRUE(test::waitUntil([&] { return !demo.isRunning(); }, kFeedWaitMs)) << "stop() never began";
            },
            [&](int64_t) {
                call();
                ++heartRates;
            });
        ASSERT_TRUE(test::waitUntil([&] { return ticking.load(); }, kFeedWaitMs)) << "no batch was played";
        demo.stop();
        stopReturned = true;
        EXPECT_EQ(heartRates, 1) << "stop() returned before the tick in flight was over";
    }
    EXPECT_EQ(callsAfterStop, 0) << "callbacks ran after stop() returned";
}

TEST(DisconnectedPattern, SquareStepInEveryLead)
{
    const EcgBatch pattern = zkECGDemo::disconnectedECGs();
    const int16_t high[12] = {250, 62, -188, -156, 219, -63, 250, 250, 250, 250, 250, 250};
    for (int lead = 0; lead < 12; ++lead) {
        ASSERT_EQ(pattern[lead].size(), 80u);
        for (int n = 0; n < 80; ++n)
            EXPECT_EQ(pattern[lead][n], n < 41 ? high[lead] : -high[lead]) << "lead " << lead << " sample " << n;
    }
}

TEST_F(DemoFolder, DisconnectedSendsThePatternWhateverThePauses)
{
    addDemo("A", {{"rate", 16000}}, records(100, kStaticBase), records(160, kStressBase));
    zkECGDemo demo(dir.path());
    demo.stressECG_continue();
    demo.setDemoDisconnected(true);
    demo.startECGDemoHandler(sink.ecg(), sink.heartRate());
    ASSERT_TRUE(sink.waitFor(4));
    demo.stop();
    std::scoped_lock lock(sink.mutex);
    for (const auto& delivery : sink.batches) {
        EXPECT_TRUE(delivery.disconnected);
        EXPECT_EQ(delivery.batch, zkECGDemo::disconnectedECGs());
    }
    EXPECT_TRUE(sink.heartRates.empty());
}

TEST_F(DemoFolder, UnknownDemoNameLeavesTheFeedRunning)
{
    addDemo("A", {{"rate", 16000}}, records(100, kStaticBase), records(160, kStressBase));
    addDemo("B", {{"rate", 8000}}, records(100, kOtherStaticBase), records(160, kStressBase));
    zkECGDemo demo(dir.path());
    demo.startECGDemoHandler(sink.ecg(), sink.heartRate());
    EXPECT_FALSE(demo.includeDemo("Nope"));
    demo.setDemoName("Nope");
    EXPECT_EQ(demo.demoName(), "A");
    EXPECT_TRUE(demo.isRunning());
    const std::size_t before = sink.count();
    EXPECT_TRUE(sink.waitFor(before + 2));

    demo.setDemoName("B");  // stops the feed before the recordings change
    EXPECT_FALSE(demo.isRunning());
    EXPECT_EQ(demo.rate(), 8000);
    // Started again, only B plays: a feed of A still running would slip its batches in between.
    const std::size_t stopped = sink.count();
    demo.startECGDemoHandler(sink.ecg(), sink.heartRate());
    ASSERT_TRUE(sink.waitFor(stopped + 3));
    demo.stop();
    std::scoped_lock lock(sink.mutex);
    for (std::size_t k = stopped; k < sink.batches.size(); ++k)
        EXPECT_GE(sink.batches[k].batch[corvana::kLeadI][0], kOtherStaticBase) << "batch " << k;
}

TEST_F(DemoFolder, EmptyOrShortRecordingsAreNotPlayed)
{
    addDemo("A", {{"rate", 16000}}, QByteArray(), records(79, kStressBase));
    zkECGDemo demo(dir.path());
    demo.stressECG_continue();
    // The first tick sends the disconnected pattern; its handler reconnects, so that same tick
    // goes on to read both recordings.
    demo.setDemoDisconnected(true);
    demo.startECGDemoHandler(sink.ecg([&] { demo.setDemoDisconnected(false); }), sink.heartRate());
    ASSERT_TRUE(sink.waitFor(1));
    // A restart joins the feeding thread: it must be ticking, not stuck rewinding.
    demo.startECGDemoHandler(sink.ecg(), sink.heartRate());
    demo.setDemoDisconnected(true);
    EXPECT_TRUE(sink.waitFor(2));
    demo.stop();
    std::scoped_lock lock(sink.mutex);
    for (const auto& delivery : sink.batches)
        EXPECT_TRUE(delivery.disconnected);
}

TEST(BuiltInDemos, BundleHoldsTum)
{
    Sink sink;  // outlives the demo and its feeding thread
    zkECGDemo demo(":/ECGsDemo.bundle");
    EXPECT_TRUE(demo.includeDemo("Tum"));
    demo.setDemoName("Tum");
    EXPECT_EQ(demo.rate(), 500);
    EXPECT_EQ(demo.staticHR(), 72);
    EXPECT_TRUE(zkECGDemo::defaultECG().includeDemo("Tum"));

    // The built-in copy plays like a folder on disk: the first batch is the file's first 80 records.
    QFile file(QString::fromUtf8(corvana::test::sourceDir()) + "/resources/ECGsDemo/Tum/StaticECG.dat");
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray head = file.read(80 * 16);
    demo.startECGDemoHandler(sink.ecg(), sink.heartRate());
    ASSERT_TRUE(sink.waitFor(1));
    demo.stop();
    std::scoped_lock lock(sink.mutex);
    const EcgBatch& batch = sink.batches[0].batch;
    for (int n = 0; n < 80; ++n) {
        const auto lowByte = static_cast<uint8_t>(head[n * 16 + 2]);
        const auto highByte = static_cast<uint8_t>(head[n * 16 + 3]);
        EXPECT_EQ(batch[corvana::kLeadII][n], static_cast<int16_t>(lowByte | (highByte << 8)));
    }
}

} // namespace

} // namespace corvana
