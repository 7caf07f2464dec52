// Writing a test's recording files: every second of a 20-minute exercise phase, 12-lead ECG at
// 500 samples/s in the amplifier's batches of 80 samples, then the heart rate, SpO2, device values
// and the ST block of 12 templates. "x_realtime" is seconds recorded per second of CPU; the share
// of one core the recording takes is 1 / x_realtime (the goal: under 1 %). The live path is the
// writers' thread alone; "process_time" adds the thread that syncs the files to the disk every
// recorded second, which here syncs as fast as the writers ask.
#include <benchmark/benchmark.h>

#include "app/records/NSStressTestDataManager.h"
#include "app/records/Patient.h"
#include "app/records/StressTest.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <cmath>

namespace corvana {

namespace {

using corvana::NSStressTestDataManager;

constexpr int kRate = 500;
constexpr int kBatch = 80;
constexpr int kTestSeconds = 20 * 60;

// One second of a 1 mV, 1 Hz wave on every lead, so the batches are not all zero.
std::vector<corvana::EcgBatch> oneSecondOfBatches()
{
    std::vector<corvana::EcgBatch> batches;
    for (int first = 0; first < kRate; first += kBatch) {
        corvana::EcgBatch batch;
        for (int n = first; n < std::min(first + kBatch, kRate); ++n) {
            const auto uV = static_cast<int16_t>(1000.0 * std::sin(2.0 * 3.14159265 * n / kRate));
            for (auto& lead : batch)
                lead.push_back(uV);
        }
        batches.push_back(std::move(batch));
    }
    return batches;
}

void BM_RecordTwentyMinuteTest(benchmark::State& state)
{
    const auto templateSamples = static_cast<std::size_t>(state.range(0));
    const std::vector<corvana::EcgBatch> batches = oneSecondOfBatches();
    const std::vector<std::vector<int16_t>> templates(12, std::vector<int16_t>(templateSamples, 120));
    const std::vector<int16_t> levels(12, -85);
    const std::vector<float> slopes(12, 0.42f);

    NSStressTestDataManager files;
    files.setRate(kRate);
    files.setCurrentStressTest(corvana::Patient::createStressTest());
    for (auto _ : state) {
        state.PauseTiming();
        files.reStart();
        state.ResumeTiming();
        for (int second = 0; second < kTestSeconds; ++second) {
            for (const corvana::EcgBatch& batch : batches)
                files.appendECGs(batch);
            files.appendHR(120);
            files.appendSpO2(97);
            files.appendTreanmillSpeed(5.4f, 12.0f, -1.0f, -1.0f);
            files.appendSTtemplates(templates, levels, slopes, 120, 160, 60);
        }
    }
    files.reStart();
    state.counters["x_realtime"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kTestSeconds, benchmark::Counter::kIsRate);
}
// Templates of 300 samples (the ST library's shortest) and 600 (1.2 s at 500/s).
BENCHMARK(BM_RecordTwentyMinuteTest)->Arg(300)->Arg(600)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RecordTwentyMinuteTest)->Arg(600)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);

} // namespace

} // namespace corvana

using namespace corvana;

int main(int argc, char** argv)
{
    // The files go to a test folder of a store in a Documents folder of its own.
    QTemporaryDir documents;
    qputenv("CORVANA_DOCUMENTS", documents.path().toUtf8());
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
