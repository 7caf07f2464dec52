// ST template library speed: 12 leads at 500 samples/s through matchWithData and the heart rate
// per sample, and the once-a-second reads of the record step. "x_realtime" is seconds of ECG
// analysed per second of CPU; the live path needs 1.
#include <benchmark/benchmark.h>

#include "libs/orvale/Orvale.h"
#include "tools/st-ecg-gen/SyntheticStEcg.h"

namespace corvana {

namespace {

constexpr int kRate = 500;

void BM_OrvaleLivePath(benchmark::State& state)
{
    corvana::SyntheticStEcg::Options options;
    options.rate = kRate;
    options.seconds = 60.0;
    options.heartRate = static_cast<double>(state.range(0));
    const corvana::SyntheticStEcg ecg(options);
    const std::size_t samples = ecg.leads()[0].size();
    double seconds = 0.0;
    for (auto _ : state) {
        corvana::Orvale orvale;
        orvale.createWithMe("bench", kRate, corvana::Orvale::kLeads, 1.0, true);
        corvana::Orvale::Column column{};
        for (std::size_t n = 0; n < samples; ++n) {
            for (std::size_t lead = 0; lead < column.size(); ++lead)
                column[lead] = ecg.leads()[lead][n];
            orvale.matchWithData(column);
            benchmark::DoNotOptimize(orvale.getMeanHRWithData1(0, 0, 0));
            if (n % kRate == 0) {
                orvale.setPostJmsWithPostJms(60);
                benchmark::DoNotOptimize(orvale.getTempl());
                benchmark::DoNotOptimize(orvale.getPos());
                benchmark::DoNotOptimize(orvale.getSTslope());
                benchmark::DoNotOptimize(orvale.getSTuv());
            }
        }
        seconds += static_cast<double>(samples) / kRate;
    }
    state.counters["x_realtime"] = benchmark::Counter(seconds, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_OrvaleLivePath)->Arg(70)->Arg(160)->Unit(benchmark::kMillisecond);

} // namespace

} // namespace corvana
