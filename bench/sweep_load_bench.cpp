// What the live sweep costs the process: the real-time view in a real window, 2400 x 900 points,
// fed a synthetic 12-lead ECG at 500 samples/s (25 mm/s, 5 points/mm), one benchmark per layout.
// After a warm-up it reports the share of one core the whole process used (process CPU time over
// wall time) and the main thread's share, which is nearly all painting.
//
//   xvfb-run -s "-screen 0 2560x1080x24" build/bench/sweep_load_bench [--warmup_s=4] [--measure_s=20]
//
// Without a display it starts itself under xvfb-run (so `make bench` runs it); without xvfb-run
// it falls back to the offscreen platform, which paints but flushes nothing.
#include "ecgtools/realtime/UIECGRecordingView.h"
#include "tests/ecgtools/realtime/SyntheticTwelveLeadEcg.h"

#include <QApplication>
#include <QEventLoop>
#include <QPaintEvent>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <thread>
#include <vector>

namespace corvana {
namespace {

constexpr double kRate = 500;
constexpr size_t kBatchSamples = 20;  // one amplifier notification every 40 ms
constexpr int kWidth = 2400;
constexpr int kHeight = 900;
constexpr const char* kXvfbScreen = "-screen 0 2560x1080x24";

double g_warmupSeconds = 4;
double g_measureSeconds = 20;

double seconds(clockid_t clock)
{
    timespec ts{};
    clock_gettime(clock, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

double processCpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    auto s = [](const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6; };
    return s(usage.ru_utime) + s(usage.ru_stime);
}

void runEventLoop(double secondsToRun)
{
    QEventLoop loop;
    QTimer::singleShot(static_cast<int>(secondsToRun * 1000), &loop, &QEventLoop::quit);
    loop.exec();
}

// The amplifier: batches at the sample rate's pace on a thread of its own.
class Stream
{
public:
    explicit Stream(UIECGRecordingView& view)
        : m_thread([this, &view] {
            test::SyntheticTwelveLeadEcg ecg(kRate);
            const auto period = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                std::chrono::duration<double>(static_cast<double>(kBatchSamples) / kRate));
            auto next = std::chrono::steady_clock::now();
            while (!m_stop) {
                view.add_realtime_ECG_in_thread(ecg.next(kBatchSamples));
                next += period;
                std::this_thread::sleep_until(next);
            }
        })
    {
    }
    ~Stream()
    {
        m_stop = true;
        m_thread.join();
    }

private:
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

// Samples the sweep has moved over, followed every 100 ms across the wraps of the ring.
class SweptSamples
{
public:
    explicit SweptSamples(NSECGRealTimeController& store)
        : m_store(store)
        , m_last(store.drawed_ecg_index())
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] { poll(); });
        m_timer.start(100);
    }
    uint64_t total()
    {
        poll();
        return m_total;
    }

private:
    void poll()
    {
        const uint64_t now = m_store.drawed_ecg_index();
        const uint64_t capacity = m_store.number_for_maximum_count();
        m_total += (now + capacity - m_last) % capacity;
        m_last = now;
    }

    NSECGRealTimeController& m_store;
    uint64_t m_last;
    uint64_t m_total = 0;
    QTimer m_timer;
};

// What the sweep makes the screen do: window repaints, and points painted over all widgets.
class Repaints : public QObject
{
public:
    Repaints() { qApp->installEventFilter(this); }
    ~Repaints() override { qApp->removeEventFilter(this); }
    double windowRepaints() const { return m_windowRepaints; }
    double paintedPoints() const { return m_paintedPoints; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::UpdateRequest)
            ++m_windowRepaints;
        if (event->type() == QEvent::Paint) {
            for (const QRect& r : static_cast<QPaintEvent*>(event)->region())
                m_paintedPoints += static_cast<double>(r.width()) * r.height();
        }
        return QObject::eventFilter(watched, event);
    }

private:
    double m_windowRepaints = 0;
    double m_paintedPoints = 0;
};

void BM_SweepLoad(benchmark::State& state, qint64 style)
{
    UIECGRecordingView view;
    view.setWindowTitle("sweep_load");
    view.setECG_rate(static_cast<float>(kRate));
    view.setX_speed(25);
    view.setPix_per_mm(5);
    view.setSpace_pix(8);
    view.setBg10mmColor(QColor(110, 110, 110));
    view.setBg10mmWidth(1);
    view.setSpace6x2PerRow(8);
    view.setSpace3x4PerRow(8);
    view.resize(kWidth, kHeight);
    view.setStyle(style);
    view.show();
    Stream stream(view);
    runEventLoop(g_warmupSeconds);

    for (auto _ : state) {
        const double wall0 = seconds(CLOCK_MONOTONIC);
        const double cpu0 = processCpuSeconds();
        const double main0 = seconds(CLOCK_THREAD_CPUTIME_ID);
        SweptSamples swept(view.realTimeController());
        Repaints repaints;
        runEventLoop(g_measureSeconds);
        const double wall = seconds(CLOCK_MONOTONIC) - wall0;
        const double cpu = processCpuSeconds() - cpu0;
        const double main = seconds(CLOCK_THREAD_CPUTIME_ID) - main0;
        state.SetIterationTime(wall);
        state.counters["cpu_pct"] = 100 * cpu / wall;
        state.counters["main_pct"] = 100 * main / wall;
        state.counters["repaints_s"] = repaints.windowRepaints() / wall;
        state.counters["painted_kpt_s"] = repaints.paintedPoints() / 1000 / wall;
        // Seconds of ECG swept per second: 1 while the sweep keeps up; a low share from a sweep
        // that fell behind would prove nothing.
        state.counters["swept_per_s"] = static_cast<double>(swept.total()) / kRate / wall;
    }
    state.SetLabel(QGuiApplication::platformName().toStdString());
}

// Runs this program again under xvfb-run when there is no display to show the window on.
void runUnderXvfbWhenHeadless(int argc, char** argv)
{
    if (qEnvironmentVariableIsSet("QT_QPA_PLATFORM") || qEnvironmentVariableIsSet("DISPLAY")
        || qEnvironmentVariableIsSet("WAYLAND_DISPLAY"))
        return;
    if (!qEnvironmentVariableIsSet("SWEEP_LOAD_UNDER_XVFB")) {
        setenv("SWEEP_LOAD_UNDER_XVFB", "1", 1);
        std::vector<char*> args{const_cast<char*>("xvfb-run"), const_cast<char*>("-a"), const_cast<char*>("-s"),
                                const_cast<char*>(kXvfbScreen)};
        for (int i = 0; i < argc; ++i)
            args.push_back(argv[i]);
        args.push_back(nullptr);
        execvp("xvfb-run", args.data());
    }
    std::fprintf(stderr, "sweep_load: no display and no xvfb-run; painting offscreen, nothing is flushed\n");
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
}

// Takes --warmup_s= and --measure_s= out of the arguments before Google Benchmark sees them.
void takeOwnFlags(int& argc, char** argv)
{
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg.rfind("--warmup_s=", 0) == 0)
            g_warmupSeconds = std::atof(arg.c_str() + std::strlen("--warmup_s="));
        else if (arg.rfind("--measure_s=", 0) == 0)
            g_measureSeconds = std::atof(arg.c_str() + std::strlen("--measure_s="));
        else
            argv[kept++] = argv[i];
    }
    argc = kept;
}

BENCHMARK_CAPTURE(BM_SweepLoad, 12x1, 1)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(BM_SweepLoad, 6x2, 2)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(BM_SweepLoad, 3x4, 3)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

} // namespace
} // namespace corvana

int main(int argc, char** argv)
{
    corvana::runUnderXvfbWhenHeadless(argc, argv);
    corvana::takeOwnFlags(argc, argv);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
