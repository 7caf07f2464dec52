// The resting analysis of one 10-second 12-lead recording at 500 samples per second, as the
// confirm screen runs it when the resting phase ends and again on every dragged wave mark.
#include "libs/quendra/Analyzer.h"
#include "tests/libs/quendra/TwelveLeadModel.h"

#include <benchmark/benchmark.h>

namespace corvana {

namespace {

const corvana::test::TwelveLeadModel& recording()
{
    static const corvana::test::TwelveLeadModel model([] {
        corvana::test::TwelveLeadModel::Options o;
        o.heartRate = 72.0;
        o.noiseUv = 15.0;
        return o;
    }());
    return model;
}

void BM_RestingAnalysis(benchmark::State& state)
{
    const corvana::Analyzer analyzer;
    for (auto _ : state)
        benchmark::DoNotOptimize(analyzer.analyzeWithData(recording().leads(), 500, 55, "y", "m", false, false));
}
BENCHMARK(BM_RestingAnalysis)->Unit(benchmark::kMillisecond);

void BM_RestingReanalysis(benchmark::State& state)
{
    const corvana::Analyzer analyzer;
    const corvana::AnalysisResult automatic = analyzer.analyzeWithData(recording().leads(), 500, 55, "y", "m", false, false);
    corvana::Analyzer::Marks16 marks;
    for (std::size_t k = 0; k < marks.size(); ++k)
        marks[k] = static_cast<int16_t>(automatic.onoff[corvana::quendra::kAllLeads][k]);
    marks[corvana::quendra::QrsEnd] += 5;
    for (auto _ : state)
        benchmark::DoNotOptimize(
            analyzer.analyzeManualWithData(recording().leads(), 500, 55, "y", "m", false, false, -1, marks, std::nullopt));
}
BENCHMARK(BM_RestingReanalysis)->Unit(benchmark::kMillisecond);

} // namespace

} // namespace corvana
