// The real-time view rendered offscreen while a synthetic ECG streams in. The sweep runs on a
// stepped clock: the test feeds one step's samples, moves the clock one step and waits until
// the drawing thread has taken the step, so the picture depends on the steps, not on the load.
// The views are grabbed rather than shown: grab() runs the same painting.
#include "acquisition/sim/zkECGDemo.h"
#include "ecgtools/realtime/NSECGLinesView.h"
#include "ecgtools/realtime/NSECGStandardView.h"
#include "ecgtools/realtime/SweepDrawingThread.h"
#include "ecgtools/realtime/UIECGRecordingView.h"
#include "tests/support/QtApp.h"
#include "tests/ecgtools/realtime/PixelCount.h"
#include "tests/ecgtools/realtime/SteppedSweepClock.h"
#include "tests/ecgtools/realtime/SyntheticTwelveLeadEcg.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace corvana {
namespace {

using namespace std::chrono_literals;

constexpr double kRate = 660;
constexpr size_t kBatch = 80;
constexpr auto kStep = 40ms;  // 25 steps a second

bool isTrace(QRgb p) { return qGreen(p) > 150 && qRed(p) < 120 && qBlue(p) < 120; }
bool isLabel(QRgb p) { return qRed(p) > 150 && qGreen(p) > 150 && qBlue(p) < 100; }
bool isGrid(QRgb p)
{
    return qRed(p) > 30 && qRed(p) < 150 && std::abs(qRed(p) - qGreen(p)) < 8 && std::abs(qRed(p) - qBlue(p)) < 8;
}

// Rightmost column with trace pixels between the two heights.
int rightmostTrace(const QImage& image, int top, int bottom)
{
    for (int x = image.width() - 1; x >= 0; --x)
        if (test::countPixels(image, QRect(x, top, 1, bottom - top), isTrace) > 0)
            return x;
    return -1;
}

QString artefactPath(const QString& name)
{
    const QString dir = QCoreApplication::applicationDirPath() + "/../artefacts/realtime";
    QDir().mkpath(dir);
    return dir + "/" + name;
}

// Streams the synthetic ECG into the view in 80-sample batches at the sample rate's pace, as
// the amplifier's queue would, while the test spins the main thread's event loop.
class Stream
{
public:
    explicit Stream(UIECGRecordingView& view)
        : m_thread([this, &view] {
            corvana::test::SyntheticTwelveLeadEcg ecg(kRate);
            auto next = std::chrono::steady_clock::now();
            while (!m_stop) {
                view.add_realtime_ECG_in_thread(ecg.next(kBatch));
                next += std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                    std::chrono::duration<double>(kBatch / kRate));
                std::this_thread::sleep_until(next);
            }
        })
    {
    }
    ~Stream() { stop(); }
    void stop()
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
    }

private:
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

// A view whose sweep steps only when the test says so.
struct SteppedView
{
    std::shared_ptr<test::SteppedSweepClock> clock = std::make_shared<test::SteppedSweepClock>();
    UIECGRecordingView view{clock};

    // One sweep step: the clock moves on, the drawing thread takes the step (or finds too few
    // samples) and waits again, and the rows draw what it posted.
    void step()
    {
        clock->advance(kStep);
        ASSERT_TRUE(clock->waitForSleeper());
        QCoreApplication::processEvents();
    }
};

// Feeds the synthetic ECG one step's samples at a time and takes the steps.
class SteppedSweep
{
public:
    explicit SteppedSweep(SteppedView& target)
        : m_target(target)
    {
        // The thread has looked at the empty store once and waits for its next step.
        EXPECT_TRUE(m_target.clock->waitForSleeper());
    }

    void run(int steps)
    {
        for (int i = 0; i < steps; ++i) {
            m_due += kRate * std::chrono::duration<double>(kStep).count();
            const auto count = static_cast<size_t>(m_due);
            m_due -= static_cast<double>(count);
            m_target.view.add_realtime_ECG_in_thread(m_ecg.next(count));
            m_target.step();
        }
    }

private:
    SteppedView& m_target;
    test::SyntheticTwelveLeadEcg m_ecg{kRate};
    double m_due = 0;
};

// The view as the live screen sets it up, labels yellow so they can be told from the trace.
void configureLikeLiveScreen(UIECGRecordingView& view, const QSize& size)
{
    view.setFrame(QRectF(QPointF(), size));
    view.setPix_per_mm(5);
    view.setSpace_pix(8);
    view.setBg10mmColor(QColor(110, 110, 110));
    view.setBg10mmWidth(1);
    view.setStandard_text_color(Qt::yellow);
    view.setSpace6x2PerRow(8);
    view.setSpace3x4PerRow(8);
    view.setStyle(view.style());  // the column gaps take effect at the next layout
}

struct SweepCase
{
    const char* name;
    qint64 style;
    QSize size;
    friend void PrintTo(const SweepCase& c, std::ostream* os) { *os << c.name; }
};

class SweepRendering : public testing::TestWithParam<SweepCase>
{
protected:
    QApplication& app = corvana::test::qtApp();
};

TEST_P(SweepRendering, GridTracesAndLabelsInPlace)
{
    const SweepCase& c = GetParam();
    SteppedView stepped;
    UIECGRecordingView& view = stepped.view;
    configureLikeLiveScreen(view, c.size);
    view.setStyle(c.style);
    SteppedSweep(stepped).run(50);  // two seconds
    const QImage image = view.grab().toImage();
    ASSERT_TRUE(image.save(artefactPath(QString("sweep_%1.png").arg(c.name))));

    const QRect all = image.rect();
    const int pixels = image.width() * image.height();
    EXPECT_GT(test::countPixels(image, all, isGrid), pixels / 20) << "grid lines";
    EXPECT_GT(test::countPixels(image, all, isTrace), 2000) << "traces";

    // Every label of every laid-out row is drawn in its box below its baseline, and no label
    // colour is found outside the boxes.
    int labelPixels = 0;
    int boxedLabelPixels = 0;
    for (int i = 0; i < UIECGRecordingView::kRowCount; ++i) {
        const NSECGLinesView* row = view.row(i);
        if (row->frameRect().isEmpty())
            continue;
        for (const auto& label : row->standard_view()->drawing().labels) {
            const QRect box = label.rect.translated(row->frameRect().topLeft()).toAlignedRect();
            const int n = test::countPixels(image, box, isLabel);
            EXPECT_GT(n, 3) << "label " << label.text.toStdString() << " of row " << i;
            boxedLabelPixels += n;
        }
    }
    labelPixels = test::countPixels(image, all, isLabel);
    EXPECT_GE(boxedLabelPixels, labelPixels * 95 / 100);
}

INSTANTIATE_TEST_SUITE_P(Layouts, SweepRendering,
                         testing::Values(SweepCase{"12x1", 1, {1200, 900}}, SweepCase{"6x2", 2, {1200, 700}},
                                         SweepCase{"3x4_landscape", 3, {1200, 700}},
                                         SweepCase{"3x4_portrait", 3, {700, 1000}}, SweepCase{"limb", 5, {1200, 700}}),
                         [](const testing::TestParamInfo<SweepCase>& info) { return std::string(info.param.name); });

// The sweep front advances at the paper speed, with the pulse standing at the row's start.
TEST(SweepMotion, FrontAdvancesAtPaperSpeed)
{
    corvana::test::qtApp();
    SteppedView stepped;
    configureLikeLiveScreen(stepped.view, {1200, 700});
    SteppedSweep sweep(stepped);
    sweep.run(38);  // 1.5 s
    const QImage early = stepped.view.grab().toImage();
    sweep.run(40);  // 1.6 s
    const QImage late = stepped.view.grab().toImage();

    // Long-lead row: baseline at 4H/5 = 560; nothing of the columns reaches below 500.
    const int frontEarly = rightmostTrace(early, 500, 640);
    const int frontLate = rightmostTrace(late, 500, 640);
    // 25 mm/s at 5 points per mm is 125 points a second: 200 points in 1.6 s, one 5-point
    // segment a step.
    EXPECT_GT(frontEarly, 100);
    EXPECT_NEAR(frontLate - frontEarly, 200, 2);
    // The pulse of the long lead: its top 50 points above the baseline, 7.5 to 17.5 points in.
    EXPECT_GT(test::countPixels(late, QRect(9, 508, 7, 4), isTrace), 5);
}

// The simulated amplifier's demo recording fed straight in, as the live screen does. The demo
// plays at its own pace, so each step first waits until the samples it draws have arrived.
TEST(SweepMotion, DemoRecordingSweeps)
{
    corvana::test::qtApp();
    zkECGDemo demo(zkECGDemo::demoBundlePath());
    ASSERT_FALSE(demo.availableDemos().isEmpty());
    SteppedView stepped;
    UIECGRecordingView& view = stepped.view;
    configureLikeLiveScreen(view, {1200, 700});
    view.setECG_rate(static_cast<float>(demo.rate()));
    const auto need = SweepDrawingThread::samplesNeeded({static_cast<float>(demo.rate()), view.view_fresh(), 10});
    std::atomic<int> refused{0};
    ASSERT_TRUE(demo.startECGDemoHandler(
        [&](const corvana::EcgBatch& batch, bool) { refused += view.add_realtime_ECG_in_thread(batch) ? 0 : 1; },
        [](int64_t) {}));
    auto sweep = [&](int steps) {
        for (int i = 0; i < steps; ++i) {
            ASSERT_TRUE(test::waitUntil([&] { return view.realTimeController().enough_point_for_next_piece(need); }))
                << "the demo never played the samples of step " << i;
            stepped.step();
        }
    };
    sweep(38);
    const QImage early = view.grab().toImage();
    sweep(38);
    const QImage late = view.grab().toImage();
    demo.stop();
    ASSERT_TRUE(late.save(artefactPath("sweep_demo_3x4.png")));
    EXPECT_EQ(refused.load(), 0);
    EXPECT_GT(test::countPixels(late, late.rect(), isTrace), 3000);
    EXPECT_GT(rightmostTrace(late, 500, 640), rightmostTrace(early, 500, 640) + 120);
}

TEST(SweepMotion, CleaningKeepsPictureAndRestartsStore)
{
    corvana::test::qtApp();
    SteppedView stepped;
    UIECGRecordingView& view = stepped.view;
    configureLikeLiveScreen(view, {1200, 700});
    SteppedSweep sweep(stepped);
    sweep.run(25);
    const int before = test::countPixels(view.grab().toImage(), QRect(0, 0, 1200, 700), isTrace);
    ASSERT_GT(before, 1000);
    EXPECT_TRUE(view.cleanControlCache());
    EXPECT_EQ(view.realTimeController().last_add_ecg_index(), 0u);
    EXPECT_EQ(view.realTimeController().drawed_ecg_index(), 0u);
    // Steps keep coming with nothing to draw; every one has been taken when step() returns.
    for (int i = 0; i < 8; ++i)
        stepped.step();
    EXPECT_EQ(view.realTimeController().drawed_ecg_index(), 0u);
    EXPECT_GT(test::countPixels(view.grab().toImage(), QRect(0, 0, 1200, 700), isTrace), before * 9 / 10);
    sweep.run(3);
    EXPECT_GT(view.realTimeController().drawed_ecg_index(), 0u);
}

int drawingThreadsAlive()
{
    int n = 0;
    const QString shortName = QString(corvana::SweepDrawingThread::kThreadName).left(15);
    for (const QString& task : QDir("/proc/self/task").entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm("/proc/self/task/" + task + "/comm");
        if (comm.open(QIODevice::ReadOnly) && QString::fromUtf8(comm.readAll()).trimmed() == shortName)
            ++n;
    }
    return n;
}

// Closing the view mid-sweep ends its drawing thread before the rows it steps are gone. The
// sweep runs on the steady clock here, with the thread really stepping on its own.
TEST(SweepMotion, TeardownWhileDrawingEndsThread)
{
    corvana::test::qtApp();
    for (int round = 0; round < 5; ++round) {
        auto view = std::make_unique<UIECGRecordingView>();
        configureLikeLiveScreen(*view, {800, 500});
        {
            Stream stream(*view);
            EXPECT_TRUE(test::waitUntil([&] { return view->realTimeController().drawed_ecg_index() > 100; }));
        }
        view->setStyle(1);
        view.reset();
        QCoreApplication::processEvents();
    }
    EXPECT_TRUE(corvana::test::waitUntil([] { return drawingThreadsAlive() == 0; }));
}

} // namespace
} // namespace corvana
