#include "ecgtools/realtime/SweepDrawingThread.h"

#include "ecgtools/realtime/NSECGRealTimeController.h"
#include "tests/ecgtools/realtime/SteppedSweepClock.h"
#include "tests/support/QtApp.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <chrono>
#include <mutex>
#include <thread>

namespace corvana {
namespace {

using namespace std::chrono_literals;

void addSamples(NSECGRealTimeController& store, size_t count)
{
    store.add_realtime_ECG_in_thread(NSECGRealTimeController::Batch(12, std::vector<float>(count, 0)));
}

class Stepping : public testing::Test
{
protected:
    void SetUp() override
    {
        store.setEcg_name_array({"I", "II", "III", "aVR", "aVL", "aVF", "V1", "V2", "V3", "V4", "V5", "V6"});
        store.setNumber_for_maximum_count(5000);
    }
    // Steps made by the running thread; read once it waits again.
    size_t stepsTaken()
    {
        std::scoped_lock lock(drawnMutex);
        return drawnFrom.size();
    }

    NSECGRealTimeController store;
    SweepDrawingThread::Pace pace{660, 25, 10};
    std::mutex drawnMutex;
    std::vector<uint64_t> drawnFrom;
    std::shared_ptr<test::SteppedSweepClock> clock = std::make_shared<test::SteppedSweepClock>();
    SweepDrawingThread thread{store, [this] { return pace; },
                              [this](uint64_t p) {
                                  std::scoped_lock lock(drawnMutex);
                                  drawnFrom.push_back(p);
                              },
                              clock};
};

TEST_F(Stepping, SegmentNeedsOneStepPlusOverlap)
{
    EXPECT_EQ(SweepDrawingThread::samplesNeeded({660, 25, 10}), 46u);
    EXPECT_EQ(SweepDrawingThread::samplesNeeded({660, 50, 10}), 33u);
}

TEST_F(Stepping, FirstStepWaitsFor47Samples)
{
    addSamples(store, 46);
    EXPECT_EQ(thread.step(), 0u);
    EXPECT_TRUE(drawnFrom.empty());
    addSamples(store, 1);
    EXPECT_EQ(thread.step(), 26u);
    EXPECT_EQ(drawnFrom, (std::vector<uint64_t>{0}));
    EXPECT_EQ(store.drawed_ecg_index(), 26u);
}

TEST_F(Stepping, CarryAlternatesWholeSamples)
{
    addSamples(store, 1000);
    std::vector<uint64_t> advances;
    for (int i = 0; i < 8; ++i)
        advances.push_back(thread.step());
    EXPECT_EQ(advances, (std::vector<uint64_t>{26, 26, 27, 26, 26, 27, 26, 27}));
    EXPECT_EQ(drawnFrom, (std::vector<uint64_t>{0, 26, 52, 79, 105, 131, 158, 184}));
}

TEST_F(Stepping, FiftyStepsPerSecondAverage13Point2)
{
    pace.viewFresh = 50;
    addSamples(store, 1000);
    uint64_t total = 0;
    for (int i = 0; i < 50; ++i)
        total += thread.step();
    EXPECT_NEAR(static_cast<double>(total) / 50, 13.2, 0.03);
}

struct PauseCase
{
    uint64_t write;
    uint64_t read;
    double pause;
};

class CatchUp : public testing::TestWithParam<PauseCase>
{
};

TEST_P(CatchUp, HalfPauseOnlyWithMoreThanOneSecondWaiting)
{
    const PauseCase& c = GetParam();
    EXPECT_EQ(SweepDrawingThread::pauseFor(c.write, c.read, 660), c.pause);
}

INSTANTIATE_TEST_SUITE_P(Backlog, CatchUp,
                         testing::Values(PauseCase{2000, 0, 0.5}, PauseCase{660, 0, 1.0}, PauseCase{661, 0, 0.5},
                                         PauseCase{80, 0, 1.0},
                                         // a backlog across the end of the ring does not count
                                         PauseCase{1000, 4500, 1.0}));

// Threads of this process whose name starts like the drawing thread's (the kernel keeps 15 characters).
int drawingThreadsAlive()
{
    int n = 0;
    const QString shortName = QString(SweepDrawingThread::kThreadName).left(15);
    for (const QString& task : QDir("/proc/self/task").entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm("/proc/self/task/" + task + "/comm");
        if (comm.open(QIODevice::ReadOnly) && QString::fromUtf8(comm.readAll()).trimmed() == shortName)
            ++n;
    }
    return n;
}

TEST_F(Stepping, RunsNamedAndStopsOnRequest)
{
    thread.start();
    ASSERT_TRUE(clock->waitForSleeper());
    addSamples(store, 200);
    clock->advance(40ms);
    ASSERT_TRUE(clock->waitForSleeper());
    EXPECT_EQ(store.drawed_ecg_index(), 26u);
    EXPECT_EQ(drawingThreadsAlive(), 1);
    thread.stop();
    EXPECT_FALSE(thread.isRunning());
    // The system thread may take a moment to leave after the loop has ended.
    const auto gone = std::chrono::steady_clock::now() + std::chrono::milliseconds(test::kDefaultWaitMs);
    while (drawingThreadsAlive() > 0 && std::chrono::steady_clock::now() < gone)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(drawingThreadsAlive(), 0);
    thread.stop();
}

// The running thread steps once per step interval of its clock, counted from each step's
// start, and every 20 ms instead of 40 while more than a second of samples waits.
TEST_F(Stepping, PacedByItsClock)
{
    addSamples(store, 2000);
    thread.start();
    ASSERT_TRUE(clock->waitForSleeper());
    ASSERT_EQ(stepsTaken(), 1u);  // at once: samples were waiting
    auto stepped = clock->now();
    auto advanceTo = [&](std::chrono::milliseconds after) {
        clock->advance(stepped + after - clock->now());
        ASSERT_TRUE(clock->waitForSleeper());
    };
    // Catching up: the next step is due half an interval after the last.
    uint64_t read = store.drawed_ecg_index();
    while (store.last_add_ecg_index() - read > 660) {
        EXPECT_EQ(clock->earliestDeadline(), stepped + 20ms);
        const size_t before = stepsTaken();
        advanceTo(20ms);
        EXPECT_EQ(stepsTaken(), before + 1);
        stepped = clock->now();
        read = store.drawed_ecg_index();
    }
    // Caught up: a whole interval.
    EXPECT_EQ(clock->earliestDeadline(), stepped + 40ms);
    const size_t before = stepsTaken();
    advanceTo(40ms);
    EXPECT_EQ(stepsTaken(), before + 1);
}

// Stopping wakes the thread from its wait; the clock need not move.
TEST_F(Stepping, StopEndsTheWait)
{
    thread.start();
    ASSERT_TRUE(clock->waitForSleeper());
    thread.stop();
    EXPECT_FALSE(thread.isRunning());
    EXPECT_FALSE(clock->earliestDeadline());
}

} // namespace
} // namespace corvana
