// The full report of a recorded 20-minute test as the report window builds it: every page kind
// on one base sheet, numbered, and written as one PDF. The recording is written once, by the
// program's writers, before the timing starts. Goal: the PDF in under 3 s, made one page at a
// time, and no more than 4 MB. The file size, the peak and the remaining resident memory of the
// process are given as counters; run a case alone (--benchmark_filter) for its own peak.
#include <benchmark/benchmark.h>

#include "app/records/NSStressTestDataManager.h"
#include "app/report/UIReportViewController.h"
#include "app/settings/SettingsStore.h"
#include "app/settings/SettingsViewController.h"
#include "bench/RecordedReportBench.h"

#include <QFile>
#include <QFileInfo>

#include <sys/resource.h>
#include <unistd.h>

#include <memory>

namespace corvana {

namespace {

struct ReportOfTwentyMinutes
{
    NSStressTestDataManager files;
    StressTest* test = nullptr;
    std::unique_ptr<UIReportViewController> window;

    ReportOfTwentyMinutes()
    {
        test = test::RecordedTestMaker::make(test::RecordedTestMaker::patient(), files, bench::twentyMinuteShape());
        SettingsStore& settings = SettingsViewController::defaultSettings().store();
        for (const char* key : {"Print_SummaryReport", "Print_TabularsReport", "Print_TrendReport", "Print_CyclesReport",
                                "Print_PreTest", "Print_Stress", "Print_Recovery", "Print_Mark", "Print_PanoReport"})
            settings.setValue(QString::fromLatin1(key), true);
        window = std::make_unique<UIReportViewController>(&files, 0.4f);
        window->setTest(test);
    }
};

// Made at the first benchmark, gone before the application and its Documents folder.
std::unique_ptr<ReportOfTwentyMinutes> shared;

ReportOfTwentyMinutes& report()
{
    if (!shared)
        shared = std::make_unique<ReportOfTwentyMinutes>();
    return *shared;
}

void peakMemory(benchmark::State& state)
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_MiB"] = double(usage.ru_maxrss) / 1024.0;
    // What stays resident once the case is done; memory freed may stay with the allocator.
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (statm.open(QIODevice::ReadOnly)) {
        const QList<QByteArray> fields = statm.readAll().split(' ');
        state.counters["resident_MiB"] = fields.value(1).toDouble() * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
    }
}

// The recording and the window alone: what the report's pages come on top of.
void BM_RecordingAndWindow(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(&report());
    peakMemory(state);
}
BENCHMARK(BM_RecordingAndWindow)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_FullReportPages(benchmark::State& state)
{
    UIReportViewController& window = *report().window;
    int pages = 0;
    for (auto _ : state)
        pages = int(window.buildFullReport().size());
    state.counters["pages"] = pages;
    peakMemory(state);
}
BENCHMARK(BM_FullReportPages)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_FullReportAsPdf(benchmark::State& state)
{
    UIReportViewController& window = *report().window;
    QString path;
    for (auto _ : state) {
        path = window.buildPDF();
        if (path.isEmpty())
            state.SkipWithError("no PDF written");
    }
    state.counters["pdf_MiB"] = double(QFileInfo(path).size()) / (1024.0 * 1024.0);
    peakMemory(state);
}
BENCHMARK(BM_FullReportAsPdf)->Unit(benchmark::kMillisecond)->Iterations(3);


} // namespace

void dropReport()
{
    shared.reset();
}

} // namespace corvana

int main(int argc, char** argv)
{
    return corvana::bench::runInTemporaryDocuments(argc, argv, corvana::dropReport);
}
