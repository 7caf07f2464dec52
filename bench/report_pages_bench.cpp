// Building every page of the report of a recorded 20-minute test: the trends page, the cycles
// pages, full disclosure, the stage ECG pages and the event pages, on the default landscape
// paper. The recording is written once, by the program's writers, before the timing starts.
// Goal: the whole report in under 3 s on one core. The same report of a minute recorded at full
// scale (samples alternating at ±32767, random over the 16-bit range, ST records at the ends of
// their types) should take no longer.
#include <benchmark/benchmark.h>

#include "app/records/NSStressTestDataManager.h"
#include "app/report/UIReportBaseObject.h"
#include "app/report/UIReportECGView.h"
#include "app/report/UIReportMarkView.h"
#include "app/report/UIReportPanoView.h"
#include "app/report/UIReportSampleCardiacView.h"
#include "app/report/UIReportTrendsView.h"
#include "bench/RecordedReportBench.h"

#include <memory>

namespace corvana {

namespace {

struct RecordedTwentyMinutes
{
    NSStressTestDataManager files;
    StressTest* test = nullptr;

    RecordedTwentyMinutes()
    {
        test = test::RecordedTestMaker::make(test::RecordedTestMaker::patient(), files, bench::twentyMinuteShape());
    }
};

// Made at the first benchmark, gone before the application and its Documents folder.
std::unique_ptr<RecordedTwentyMinutes> shared;

RecordedTwentyMinutes& recording()
{
    if (!shared)
        shared = std::make_unique<RecordedTwentyMinutes>();
    return *shared;
}

// Every page of the report, counted.
int buildWholeReport(StressTest& stress, NSStressTestDataManager& files)
{
    int pages = 1;
    benchmark::DoNotOptimize(UIReportTrendsView::page(stress, files, 1, 1));
    for (const QImage& page : UIReportSampleCardiacView::pages(stress, files, 1, 1))
        benchmark::DoNotOptimize(page), ++pages;
    for (const QImage& page : UIReportECGView::pages(stress, files, 1, 1))
        benchmark::DoNotOptimize(page), ++pages;
    for (const QImage& page : UIReportMarkView::pages(stress, files, 1, 1))
        benchmark::DoNotOptimize(page), ++pages;
    benchmark::DoNotOptimize(UIReportPanoView::page(stress, files, 1, 1));
    return pages + 1;
}

void BM_WholeReportOfTwentyMinuteTest(benchmark::State& state)
{
    RecordedTwentyMinutes& recorded = recording();
    int pages = 0;
    for (auto _ : state)
        pages = buildWholeReport(*recorded.test, recorded.files);
    state.counters["pages"] = pages;
}
BENCHMARK(BM_WholeReportOfTwentyMinuteTest)->Unit(benchmark::kMillisecond)->Iterations(3);

// Each page kind alone, to see where the time goes.
void BM_PageKind(benchmark::State& state)
{
    RecordedTwentyMinutes& recorded = recording();
    StressTest& stress = *recorded.test;
    for (auto _ : state) {
        switch (state.range(0)) {
        case 0: benchmark::DoNotOptimize(UIReportTrendsView::page(stress, recorded.files)); break;
        case 1: benchmark::DoNotOptimize(UIReportSampleCardiacView::pages(stress, recorded.files)); break;
        case 2: benchmark::DoNotOptimize(UIReportECGView::pages(stress, recorded.files)); break;
        case 3: benchmark::DoNotOptimize(UIReportMarkView::pages(stress, recorded.files)); break;
        default: benchmark::DoNotOptimize(UIReportPanoView::page(stress, recorded.files)); break;
        }
    }
}
// 0 trends, 1 cycles, 2 stage ECG, 3 events, 4 full disclosure.
BENCHMARK(BM_PageKind)->DenseRange(0, 4)->Unit(benchmark::kMillisecond)->Iterations(3);

// 10 s at rest, 10 s of warm-up and a minute of exercise, every sample and ST record at full
// scale: 0 alternating, 1 random, 2 extreme ST records with a normal ECG.
void BM_WholeReportOfFullScaleMinute(benchmark::State& state)
{
    test::RecordedShape shape;
    shape.warmSeconds = 10;
    shape.stageSeconds = {20, 20, 20};
    shape.signal = state.range(0) == 0   ? test::RecordedSignal::kFullScaleAlternating
                   : state.range(0) == 1 ? test::RecordedSignal::kFullScaleRandom
                                         : test::RecordedSignal::kSynthetic;
    shape.extremeST = state.range(0) == 2;
    NSStressTestDataManager files;
    StressTest* stress = test::RecordedTestMaker::make(test::RecordedTestMaker::patient(), files, shape);
    int pages = 0;
    for (auto _ : state)
        pages = buildWholeReport(*stress, files);
    state.counters["pages"] = pages;
}
BENCHMARK(BM_WholeReportOfFullScaleMinute)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

void dropRecording()
{
    shared.reset();
}

} // namespace corvana

int main(int argc, char** argv)
{
    return corvana::bench::runInTemporaryDocuments(argc, argv, corvana::dropRecording);
}
