// Filler batches, made while the amplifier is away, keep the exercise recording's time but
// never reach the ST library: its beats and heart rate go on as if the gap were not there.
#include "tests/app/control/LiveParts.h"
#include "tests/app/control/STEpisodeEcg.h"

#include <gtest/gtest.h>

#include <cmath>
#include <future>

namespace corvana {
namespace {

constexpr int kFillerBatches = 25; // 4 s at 500 samples/s
constexpr float kBatchSeconds = float(zkECGDemo::kBatchSamples) / test::LiveParts::kRate;
constexpr int kBeatSamples = int(test::STEpisodeEcg::kRRSeconds * test::LiveParts::kRate);

class IntakeFiller : public test::LiveParts
{
protected:
    // The amplifier connection's filler: one batch at a time, each on a short-lived thread.
    void fill(int batches)
    {
        for (int i = 0; i < batches; ++i)
            std::async(std::launch::async, [this] {
                controller.intake().appendECG(zkECGDemo::disconnectedECGs(), kRate, true);
            }).wait();
        QCoreApplication::processEvents();
    }
};

TEST_F(IntakeFiller, ExerciseFillerIsRecordedButNeverMeasured)
{
    test::DemoRecording ecg(test::STEpisodeEcg::make(kRate, kRestingSeconds + 60, 0, 0, {}));
    ASSERT_NE(toSteppedExercise(ecg), nullptr);
    const std::shared_ptr<Orvale> library = controller.st().object();
    ASSERT_NE(library, nullptr);
    library->keepBeats();
    for (int second = 0; second < 10; ++second)
        recordSecond(ecg);
    const int64_t heartRate = controller.st().currentHR();
    EXPECT_NEAR(heartRate, std::lround(60.0 / test::STEpisodeEcg::kRRSeconds), 1);

    // Four seconds away: the record step goes on each second while the filler comes.
    const auto filledFrom = uint64_t(std::llround(recording.duration() * kRate));
    for (int second = 0; second < 4; ++second) {
        fill(kFillerBatches / 4 + (second == 0 ? kFillerBatches % 4 : 0));
        controller.run().recordExtInformation();
    }
    const uint64_t filled = uint64_t(kFillerBatches * zkECGDemo::kBatchSamples);
    EXPECT_EQ(recording.duration(), float(filledFrom + filled) / kRate) << "the filler is recorded";
    EXPECT_NEAR(recording.duration(), recording.existStressDuration() - 1.0f, kBatchSeconds)
        << "ECG and per-second records keep the same time, to within one batch";
    const std::optional<EcgBatch> kept =
        recording.loadECGSamplesWithType(NSStressTestDataManager::kWorking, filledFrom, filled);
    ASSERT_TRUE(kept.has_value());
    const EcgBatch filler = zkECGDemo::disconnectedECGs();
    for (std::size_t lead = 0; lead < kept->size(); ++lead)
        for (std::size_t i = 0; i < filled; ++i)
            ASSERT_EQ((*kept)[lead][i], filler[lead][i % filler[lead].size()]) << "lead " << lead << " sample " << i;

    // The amplifier is back, and the ECG goes on where it stopped.
    for (int second = 0; second < 10; ++second)
        recordSecond(ecg);
    EXPECT_EQ(controller.st().currentHR(), heartRate);
    const std::vector<int64_t> beats = library->takeBeats();
    ASSERT_GE(beats.size(), 20u);
    for (std::size_t i = 1; i < beats.size(); ++i)
        EXPECT_NEAR(beats[i] - beats[i - 1], kBeatSamples, 2)
            << "beat " << i << ": the library saw one unbroken ECG, without the filler";
}

} // namespace
} // namespace corvana
