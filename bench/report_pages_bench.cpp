// Building every page of the report of a recorded 20-minute test: the trends page, the cycles
// pages, full disclosure, the stage ECG pages and the event pages, on the default landscape
// paper. The recording is written once, by the program's writers, before the timing starts.
// Goal: the whole report in under 3 s on one core.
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

void BM_WholeReportOfTwentyMinuteTest(benchmark::State& state)
{
    RecordedTwentyMinutes& recorded = recording();
    StressTest& stress = *recorded.test;
    int pages = 0;
    for (auto _ : state) {
        pages = 0;
        ++pages;
        benchmark::DoNotOptimize(UIReportTrendsView::page(stress, recorded.files, 1, 1));
        for (const QImage& page : UIReportSampleCardiacView::pages(stress, recorded.files, 1, 1))
            benchmark::DoNotOptimize(page), ++pages;
        for (const QImage& page : UIReportECGView::pages(stress, recorded.files, 1, 1))
            benchmark::DoNotOptimize(page), ++pages;
        for (const QImage& page : UIReportMarkView::pages(stress, recorded.files, 1, 1))
            benchmark::DoNotOptimize(page), ++pages;
        benchmark::DoNotOptimize(UIReportPanoView::page(stress, recorded.files, 1, 1));
        ++pages;
    }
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
