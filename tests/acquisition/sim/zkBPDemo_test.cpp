#include "acquisition/sim/zkBPDemo.h"

#include "tests/support/QtApp.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <vector>

namespace corvana {
namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;

struct Measurement
{
    milliseconds delay;
    bool success;
    int diastolic;
    int systolic;

    bool operator==(const Measurement&) const = default;
};

// Delays pass at once and are written down, so a long run of measurements takes no time.
std::vector<Measurement> measurements(quint32 seed, int count, int exerciseStage = 0, int recoveryStage = 0)
{
    std::vector<Measurement> done;
    milliseconds lastDelay{};
    zkBPDemo bp(seed, [&](milliseconds delay, std::stop_token) {
        lastDelay = delay;
        return true;
    });
    bp.followStage(exerciseStage, recoveryStage);
    for (int i = 0; i < count; ++i) {
        std::atomic<bool> called = false;
        Measurement m{};
        EXPECT_TRUE(bp.requestBloodPressureWithHandler([&](bool ok, int dia, int sys) {
            m = {lastDelay, ok, dia, sys};
            called = true;
        }));
        EXPECT_TRUE(test::waitUntil([&] { return !bp.isTesting(); }));
        EXPECT_TRUE(called);
        done.push_back(m);
    }
    return done;
}

TEST(zkBPDemo, SeededRunGivesReadingsAndFailuresAndRepeatsItself)
{
    const auto run = measurements(20240607, 60);
    int failures = 0;
    for (const Measurement& m : run) {
        EXPECT_GE(m.delay, seconds(5));
        EXPECT_LE(m.delay, seconds(9));
        if (!m.success) {
            ++failures;
            EXPECT_EQ(m.diastolic, 0);
            EXPECT_EQ(m.systolic, 0);
            continue;
        }
        // The patient at rest, with a few mmHg of scatter.
        EXPECT_GE(m.diastolic, 77);
        EXPECT_LE(m.diastolic, 83);
        EXPECT_GE(m.systolic, 126);
        EXPECT_LE(m.systolic, 134);
    }
    EXPECT_GT(failures, 0) << "this seed gives both outcomes";
    EXPECT_LT(failures, int(run.size()));
    EXPECT_EQ(measurements(20240607, 60), run);
    EXPECT_NE(measurements(7, 60), run);
}

struct StagePressure
{
    int exerciseStage;
    int recoveryStage;
    double systolic;
    double diastolic;
};

double meanOf(const std::vector<Measurement>& run, int Measurement::*value)
{
    double sum = 0.0;
    int counted = 0;
    for (const Measurement& m : run) {
        if (m.success) {
            sum += m.*value;
            ++counted;
        }
    }
    return counted ? sum / counted : 0.0;
}

class zkBPDemoStages : public ::testing::TestWithParam<StagePressure>
{
};

// The mean of many readings is the patient's pressure; each reading lies within a few mmHg of it.
TEST_P(zkBPDemoStages, ReadingsScatterAroundThePatientsPressure)
{
    const StagePressure expected = GetParam();
    const auto run = measurements(99, 200, expected.exerciseStage, expected.recoveryStage);
    EXPECT_NEAR(meanOf(run, &Measurement::systolic), expected.systolic, 1.0);
    EXPECT_NEAR(meanOf(run, &Measurement::diastolic), expected.diastolic, 1.0);
    int failures = 0;
    for (const Measurement& m : run) {
        if (!m.success) {
            ++failures;
            continue;
        }
        EXPECT_LE(std::abs(m.systolic - expected.systolic), 4.5);
        EXPECT_LE(std::abs(m.diastolic - expected.diastolic), 3.5);
    }
    EXPECT_GT(failures, 5) << "about one reading in ten fails";
    EXPECT_LT(failures, 40);
}

// About 130/80 at rest; the systolic rises 9 mmHg a stage while the diastolic slips a little;
// in recovery both go back, the systolic 12 mmHg a stage, never below rest.
INSTANTIATE_TEST_SUITE_P(Stages, zkBPDemoStages,
                         ::testing::Values(StagePressure{0, 0, 130, 80}, StagePressure{1, 0, 139, 79},
                                           StagePressure{3, 0, 157, 77}, StagePressure{7, 0, 193, 74},
                                           StagePressure{3, 1, 145, 79}, StagePressure{3, 3, 130, 80}));

// A delay that passes when the test says so.
class Gate
{
public:
    bool wait(std::stop_token stop)
    {
        std::unique_lock lock(mutex_);
        wake_.wait(lock, stop, [&] { return open_; });
        return open_;
    }
    void open()
    {
        {
            std::scoped_lock lock(mutex_);
            open_ = true;
        }
        wake_.notify_all();
    }

private:
    std::mutex mutex_;
    std::condition_variable_any wake_;
    bool open_ = false;
};

TEST(zkBPDemo, OneMeasurementAtATime)
{
    Gate gate;
    zkBPDemo bp(1, [&](milliseconds, std::stop_token stop) { return gate.wait(stop); });
    std::atomic<int> calls{0};
    std::atomic<bool> refusedInside{false};
    ASSERT_TRUE(bp.requestBloodPressureWithHandler([&](bool, int, int) {
        refusedInside = !bp.requestBloodPressureWithHandler([](bool, int, int) {});
        ++calls;
    }));
    EXPECT_TRUE(bp.isTesting());
    EXPECT_FALSE(bp.requestBloodPressureWithHandler([&](bool, int, int) { ++calls; }));
    gate.open();
    ASSERT_TRUE(test::waitUntil([&] { return !bp.isTesting(); }));
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(refusedInside) << "the flag is still set while the handler runs";
    EXPECT_TRUE(bp.requestBloodPressureWithHandler([&](bool, int, int) { ++calls; })) << "free again";
    ASSERT_TRUE(test::waitUntil([&] { return !bp.isTesting(); }));
    EXPECT_EQ(calls, 2);
}

// Real time: the measurement thread ends at once, without calling its handler. The handler
// goes with that thread, so the token it holds shows when the thread is done.
TEST(zkBPDemo, GoingAwayCancelsTheWaitingMeasurement)
{
    std::atomic<int> calls{0};
    auto token = std::make_shared<int>(0);
    const std::weak_ptr<int> threadHoldsIt = token;
    {
        zkBPDemo bp;
        ASSERT_TRUE(bp.requestBloodPressureWithHandler([&calls, token](bool, int, int) { ++calls; }));
        token.reset();
        EXPECT_FALSE(threadHoldsIt.expired());
    }
    ASSERT_TRUE(test::waitUntil([&] { return threadHoldsIt.expired(); }, 3000)) << "still waiting out the 5 to 9 s";
    EXPECT_EQ(calls, 0);
}

TEST(zkBPDemo, RealTimeWaitPassesUnlessStopped)
{
    EXPECT_TRUE(zkBPDemo::waitRealTime(milliseconds(1), {}));
    std::stop_source stop;
    stop.request_stop();
    EXPECT_FALSE(zkBPDemo::waitRealTime(seconds(60), stop.get_token()));
}

} // namespace
} // namespace corvana
