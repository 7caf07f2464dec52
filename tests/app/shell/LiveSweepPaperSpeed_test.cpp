// The live ECG of the launched program is drawn at its paper speed: a synthetic ECG of known
// heart rate, sent into the program's ECG intake at a sample rate other than the sweep's
// default, must show its beats one RR interval of paper apart (25 mm/s on the grid's own
// millimetres), at the window widths of real screens, and the sweep must keep up with the
// wall clock.
#include "acquisition/sim/zkECGDemo.h"
#include "app/control/ECGIntake.h"
#include "app/control/LiveTestController.h"
#include "app/monitor/UIBottomView.h"
#include "app/shell/LiveScreen.h"
#include "ecgtools/realtime/NSECGLinesView.h"
#include "ecgtools/realtime/NSECGRealTimeController.h"
#include "ecgtools/realtime/UIECGBackgroundView.h"
#include "ecgtools/realtime/UIECGRecordingView.h"
#include "tests/app/shell/DemoTestRunFixture.h"
#include "tests/support/SyntheticEcg.h"

#include <QImage>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>
#include <vector>

namespace corvana::test {
namespace {

constexpr double kBeatsPerMinute = 75;
constexpr double kRRSeconds = 60.0 / kBeatsPerMinute;
constexpr double kPaperMmPerSecond = 25;
constexpr double kRRMm = kRRSeconds * kPaperMmPerSecond;  // 20 mm
constexpr int kBatchSamples = 80;
// Long enough for six beats, short enough to stay within the rhythm strip's first sweep.
constexpr double kPlayedSeconds = 6.0;
constexpr int kWaitMs = kDefaultWaitMs;

// Lead II is the synthetic beat (R 1.2 mV) with its R peaks at 0.25 s + k RR, every other lead a
// scaled copy; sample n lies at n / rate seconds. Each beat runs from 350 ms before its R to the
// next beat's start, where the waves have died away.
EcgBatch syntheticBatch(int rate, int64_t first, int count)
{
    constexpr double kFirstRSeconds = 0.25;
    constexpr double kBeforeRSeconds = 0.35;
    constexpr double kScale[12] = {0.6, 1.0, 0.4, -0.8, 0.1, 0.7, -0.6, -0.2, 0.4, 0.9, 1.1, 0.8};
    EcgBatch batch;
    for (int i = 0; i < count; ++i) {
        const double seconds = static_cast<double>(first + i) / rate;
        const double fromR =
            std::fmod(seconds - kFirstRSeconds + kBeforeRSeconds + kRRSeconds, kRRSeconds) - kBeforeRSeconds;
        const double ii = syntheticBeatUv(fromR * 1000.0);
        for (size_t k = 0; k < 12; ++k)
            batch[k].push_back(static_cast<int16_t>(std::lround(kScale[k] * ii)));
    }
    return batch;
}

bool isTrace(QRgb p) { return std::max({qRed(p), qGreen(p), qBlue(p)}) < 110; }

// How blue-green a pixel is: the 10 mm lines ("94cfd1") stand out from the finer grey ones.
int tealness(QRgb p) { return qGreen(p) - qRed(p); }

// Weighted centres of the runs of columns along row y whose value passes the threshold.
template <typename Value>
std::vector<double> runCentres(const QImage& image, int y, int fromX, Value value, int threshold)
{
    std::vector<double> centres;
    double weight = 0;
    double moment = 0;
    for (int x = fromX; x <= image.width(); ++x) {
        const int v = x < image.width() ? value(image, x, y) : 0;
        if (v >= threshold) {
            weight += v;
            moment += v * x;
        } else if (weight > 0) {
            centres.push_back(moment / weight);
            weight = moment = 0;
        }
    }
    return centres;
}

std::vector<double> gaps(const std::vector<double>& centres)
{
    std::vector<double> d;
    for (size_t i = 1; i < centres.size(); ++i)
        d.push_back(centres[i] - centres[i - 1]);
    return d;
}

// Pixels per millimetre as the grid draws it: the spacing of its 10 mm lines along a row.
double gridPixelsPerMm(const QImage& paper)
{
    // Between two horizontal lines, so only the vertical ones are crossed.
    const int y = static_cast<int>(paper.height() * 0.37);
    const auto lines = runCentres(
        paper, y, 0, [](const QImage& im, int x, int row) { return tealness(im.pixel(x, row)); }, 8);
    if (lines.size() < 3)
        return 0;
    // The median spacing: a line too faint to find at a small scale only doubles one gap.
    std::vector<double> spacings = gaps(lines);
    std::nth_element(spacings.begin(), spacings.begin() + spacings.size() / 2, spacings.end());
    return spacings[spacings.size() / 2] / 10.0;
}

// The x of every R peak of the rhythm strip: the columns where its trace crosses a band 6 to 9 mm
// above its baseline, where no lead of the columns above reaches and the P and T waves stay below.
std::vector<double> rPeaks(const QImage& picture, double baselineY, double pixelsPerMm, double fromX)
{
    const int top = static_cast<int>(baselineY - 9 * pixelsPerMm);
    const int bottom = static_cast<int>(baselineY - 6 * pixelsPerMm);
    const auto inked = [top, bottom](const QImage& im, int x, int) {
        for (int y = top; y <= bottom; ++y) {
            if (isTrace(im.pixel(x, y)))
                return 1;
        }
        return 0;
    };
    // The up- and downstroke of one R may cross the band as two runs a pixel or two apart.
    std::vector<double> peaks;
    for (double x : runCentres(picture, 0, static_cast<int>(std::ceil(fromX)), inked, 1)) {
        if (!peaks.empty() && x - peaks.back() < 2 * pixelsPerMm)
            peaks.back() = (peaks.back() + x) / 2;
        else
            peaks.push_back(x);
    }
    return peaks;
}

// Sends the synthetic ECG into the program's intake from a thread of its own, in 80-sample
// batches on absolute deadlines, as the amplifier's queue and the demo source do. The first
// batch goes at once; the rest waits for go(), so that the sweep can take the feed's rate
// however long a busy machine keeps its main thread from doing so.
class Feed
{
public:
    Feed(ECGIntake& intake, int rate, double seconds)
        : m_thread([this, &intake, rate, seconds] {
            const auto total = static_cast<int64_t>(seconds * rate);
            send(intake, rate, 0);
            while (!m_go && !m_stop)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            const auto start = std::chrono::steady_clock::now();
            for (int64_t sent = kBatchSamples; sent < total && !m_stop; sent += kBatchSamples) {
                std::this_thread::sleep_until(start + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                                          std::chrono::duration<double>(double(sent) / rate)));
                send(intake, rate, sent);
            }
            m_done = true;
        })
    {
    }
    ~Feed()
    {
        m_stop = true;
        m_thread.join();
    }
    void go() { m_go = true; }
    bool done() const { return m_done; }

private:
    void send(ECGIntake& intake, int rate, int64_t first)
    {
        intake.appendECG(syntheticBatch(rate, first, kBatchSamples), rate, false);
    }

    std::atomic<bool> m_go{false};
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_done{false};
    std::thread m_thread;
};

// Steps from one ring or segment position to a later one, across the wrap.
uint64_t stepsBetween(uint64_t from, uint64_t to, uint64_t wrap)
{
    return to >= from ? to - from : to + wrap - from;
}

uint64_t waitingSamples(NSECGRealTimeController& store)
{
    return stepsBetween(store.drawed_ecg_index(), store.last_add_ecg_index(), store.number_for_maximum_count());
}

// Where the sweep stands: its read position in the ring and the rhythm strip's front segment.
struct SweepMark
{
    uint64_t read;
    uint64_t front;
};

struct Screen
{
    int width;
    int rate;
};

class LiveSweepPaperSpeed : public LaunchedProgram, public ::testing::WithParamInterface<Screen>
{
protected:
    LiveSweepPaperSpeed()
    {
        screenWidth = GetParam().width;
        launch();
    }

    UIECGRecordingView& sweep() const { return *main->live().bottom().recordingECGView(); }
    ECGIntake& intake() const { return main->controller().intake(); }

    SweepMark mark()
    {
        // The read position first: a step between the two readings then counts one step more,
        // never one fewer.
        const uint64_t read = sweep().realTimeController().drawed_ecg_index();
        return {read, sweep().row(kRhythmRow)->current_pieceview_index()};
    }

    // Plays the ECG at its real pace and waits until the sweep has drawn all of it.
    struct Played
    {
        uint64_t mostWaiting;   // samples seen waiting for the sweep at most
        uint64_t samplesDrawn;  // from the first mark, taken once the sweep has the feed's rate
        uint64_t stepsTaken;    // by the rhythm strip's front meanwhile
    };
    Played playAndDrain(int rate)
    {
        Played played{};
        NSECGRealTimeController& store = sweep().realTimeController();
        Feed feed(intake(), rate, kPlayedSeconds);
        // Taking a new rate rebuilds the rows, so the sweep is measured only once it has.
        const bool tookRate = waitUntil([&] { return sweep().ECG_rate() == static_cast<float>(rate); }, kWaitMs);
        EXPECT_TRUE(tookRate) << "the sweep takes the feed's rate of " << rate << "/s; it stays at " << sweep().ECG_rate();
        if (!tookRate)
            return played;
        const SweepMark first = mark();
        feed.go();
        const bool drained = waitUntil(
            [&] {
                played.mostWaiting = std::max(played.mostWaiting, waitingSamples(store));
                // Fewer than one step's samples plus the overlaps are never drawn.
                return feed.done() && waitingSamples(store) <= static_cast<uint64_t>(rate / 25 + 20);
            },
            kWaitMs + static_cast<int>(kPlayedSeconds * 1000));
        EXPECT_TRUE(drained) << "the sweep draws what it is sent; still waiting: " << waitingSamples(store);
        const SweepMark last = mark();
        played.samplesDrawn = stepsBetween(first.read, last.read, store.number_for_maximum_count());
        played.stepsTaken = stepsBetween(first.front, last.front, sweep().row(kRhythmRow)->number_for_pieceviews());
        return played;
    }

    static constexpr int kRhythmRow = 4;
};

TEST_P(LiveSweepPaperSpeed, BeatsLieOneRRIntervalApartOnTheGridsMillimetres)
{
    const int rate = GetParam().rate;
    playAndDrain(rate);

    UIECGRecordingView& view = sweep();
    ASSERT_EQ(view.style(), 3) << "the 3x4 layout with its rhythm strip";
    const QImage paper = view.backgroundView()->grab().toImage();
    const QImage picture = view.grab().toImage();
    saveScreenshot(delegate.window(), QStringLiteral("live_sweep_%1_%2Hz").arg(GetParam().width).arg(rate));

    const double mm = gridPixelsPerMm(paper);
    ASSERT_GT(mm, 0) << "the grid's 10 mm lines are found";
    EXPECT_NEAR(mm, view.pix_per_mm(), 0.02 * view.pix_per_mm()) << "the grid is drawn at the sweep's density";

    // The rhythm strip's baseline lies at 4/5 of the sweep's height; its trace starts right of
    // the 5 mm calibration strip.
    const std::vector<double> peaks = rPeaks(picture, picture.height() * 0.8, mm, 5 * mm + 1);
    ASSERT_GE(peaks.size(), 5u) << "six seconds at 75/min show their beats";
    for (double gap : gaps(peaks))
        EXPECT_NEAR(gap / mm, kRRMm, 0.04 * kRRMm) << "RR of 0.8 s at 25 mm/s, in the grid's millimetres";
}

INSTANTIATE_TEST_SUITE_P(Screens, LiveSweepPaperSpeed,
                         ::testing::Values(Screen{1366, 500}, Screen{1920, 500}, Screen{1920, 1000}),
                         [](const ::testing::TestParamInfo<Screen>& info) {
                             return std::to_string(info.param.width) + "wide_" + std::to_string(info.param.rate) + "Hz";
                         });

class LiveSweepRealTime : public LiveSweepPaperSpeed
{
};

// One second of signal is 25 mm of paper, and the sweep draws a second of signal each second:
// the samples waiting for it never pile up beyond the second it lets wait before it hurries.
TEST_P(LiveSweepRealTime, TheFrontMovesTwentyFiveMmForEachSecondOfSignal)
{
    const int rate = GetParam().rate;
    const Played played = playAndDrain(rate);
    EXPECT_LT(played.mostWaiting, static_cast<uint64_t>(1.5 * rate)) << "no growing backlog";

    ASSERT_GT(played.samplesDrawn, static_cast<uint64_t>(4 * rate)) << "most of the six seconds drawn";
    const double seconds = static_cast<double>(played.samplesDrawn) / rate;
    const double mm = static_cast<double>(played.stepsTaken) * kPaperMmPerSecond / sweep().view_fresh();
    EXPECT_NEAR(mm / seconds, kPaperMmPerSecond, 0.03 * kPaperMmPerSecond)
        << played.stepsTaken << " steps for " << seconds << " s of signal";
}

INSTANTIATE_TEST_SUITE_P(Screens, LiveSweepRealTime, ::testing::Values(Screen{1920, 500}),
                         [](const ::testing::TestParamInfo<Screen>& info) {
                             return std::to_string(info.param.width) + "wide_" + std::to_string(info.param.rate) + "Hz";
                         });

using LiveDemoSweep = LiveSweepPaperSpeed;

// The demo signal, started as the program does at launch, is drawn at the recording's own rate.
TEST_P(LiveDemoSweep, TheSweepTakesTheDemosRate)
{
    ASSERT_TRUE(delegate.startDemo());
    const float demoRate = static_cast<float>(zkECGDemo::defaultECG().rate());
    ASSERT_NE(demoRate, sweep().ECG_rate()) << "the demo's rate differs from the sweep's default";
    EXPECT_TRUE(waitUntil([&] { return sweep().ECG_rate() == demoRate; }, kWaitMs))
        << "the sweep stays at " << sweep().ECG_rate() << " samples/s for a demo of " << demoRate;
}

INSTANTIATE_TEST_SUITE_P(Screens, LiveDemoSweep, ::testing::Values(Screen{1920, 0}));

} // namespace
} // namespace corvana::test
