// The test's stage clock: one recorded second at a time, jumps, the closing of the stages at
// the end, and the exercise durations built from them.
#include "app/control/zkStressTestSoundObject.h"
#include "app/records/StressTest.h"
#include "tests/app/records/RecordsTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <vector>

namespace corvana {
namespace {

struct StageTimes
{
    int64_t state;
    float real;
    float space;
};

bool operator==(const StageTimes& a, const StageTimes& b)
{
    return a.state == b.state && a.real == b.real && a.space == b.space;
}

void PrintTo(const StageTimes& t, std::ostream* os)
{
    *os << "{state " << t.state << ", real " << t.real << ", space " << t.space << "}";
}

constexpr float kUnrun = -1.0f; // duration_real of a stage that has not begun

// Drives one test's clock as the per-second record step does and keeps what the last step said.
class Clock
{
public:
    // Run starts the first stage; its first second makes it current.
    explicit Clock(StressTest* test)
        : test_(test)
    {
        if (StressTestLevel* first = test->firstRunningLevel())
            first->setState(1);
    }

    void run(int seconds, bool autoNextLevel = true)
    {
        for (int i = 0; i < seconds; ++i) {
            redraw = false;
            completed = test_->isCompletedAfterAppendHR(120, autoNextLevel, redraw, newStage);
        }
    }
    void frozen(int seconds) { run(seconds, false); }
    bool jumpTo(std::optional<int> stage)
    {
        return test_->jumpToLevel(stage ? test_->myLevels()[*stage] : nullptr);
    }
    void complete() { test_->recordCompleted(test::RecordedSeconds()); }

    bool completed = false;
    bool newStage = false;
    bool redraw = false;

private:
    StressTest* test_;
};

struct ClockCase
{
    const char* name;
    std::vector<float> planned;
    std::function<void(Clock&)> act;
    std::vector<StageTimes> stages;
    std::optional<int> current;
    bool completed;
    bool newStage;
    bool redraw;
    int64_t chimes;
    float recordedSeconds;
    float plannedSeconds;
};

void PrintTo(const ClockCase& c, std::ostream* os)
{
    *os << c.name;
}

class StageClock : public test::Records, public ::testing::WithParamInterface<ClockCase>
{
};

TEST_P(StageClock, CountsFinishesAndClosesStages)
{
    const ClockCase& c = GetParam();
    StressTest* test = newTest(readyPatient());
    for (std::size_t i = 0; i < c.planned.size(); ++i)
        stage(test, float(i + 1), QStringLiteral("Stress %1").arg(i + 1), c.planned[i]);
    const int64_t chimesBefore = zkStressTestSoundObject::shared().timesPlayed(zkStressTestSoundObject::kNextLevel);

    Clock clock(test);
    c.act(clock);

    std::vector<StageTimes> times;
    for (const StressTestLevel* stage : test->myLevels())
        times.push_back({stage->state(), stage->duration_real(), stage->duration_space()});
    EXPECT_EQ(times, c.stages);
    EXPECT_EQ(test->currentLevel(), c.current ? test->myLevels()[*c.current] : nullptr);
    EXPECT_EQ(clock.completed, c.completed);
    EXPECT_EQ(clock.newStage, c.newStage);
    EXPECT_EQ(clock.redraw, c.redraw);
    EXPECT_EQ(zkStressTestSoundObject::shared().timesPlayed(zkStressTestSoundObject::kNextLevel) - chimesBefore,
              c.chimes);
    EXPECT_EQ(test->runningDurationWithReal(true), c.recordedSeconds);
    EXPECT_EQ(test->runningDurationWithReal(false), c.plannedSeconds);
}

INSTANTIATE_TEST_SUITE_P(
    TestRecord, StageClock,
    ::testing::Values(
        ClockCase{"FiftyNineSecondsLeaveASixtySecondStageRunning", {60, 60}, [](Clock& c) { c.run(59); },
                  {{1, 59, 0}, {0, kUnrun, 0}}, 0, false, false, false, 0, 120, 120},
        ClockCase{"TheSixtiethSecondFinishesTheStageAndStartsTheNext", {60, 60}, [](Clock& c) { c.run(60); },
                  {{2, 60, 0}, {1, kUnrun, 0}}, 1, false, true, false, 1, 120, 120},
        ClockCase{"TheSixtyFirstIsTheNextStagesFirst", {60, 60}, [](Clock& c) { c.run(61); },
                  {{2, 60, 0}, {1, 1, 0}}, 1, false, false, false, 1, 120, 120},
        ClockCase{"AFrozenStageGoesOnCountingPastItsPlan", {60, 60}, [](Clock& c) { c.frozen(61); },
                  {{1, 61, 0}, {0, kUnrun, 0}}, 0, false, false, true, 0, 121, 121},
        ClockCase{"AJumpFinishesTheStagesPassedOverWithNoTime",
                  {60, 60, 60, 60, 60, 60},
                  [](Clock& c) {
                      c.run(60 + 25);
                      EXPECT_TRUE(c.jumpTo(4));
                  },
                  {{2, 60, 0}, {2, 25, 0}, {2, 0, 0}, {2, 0, 0}, {1, kUnrun, 0}, {0, kUnrun, 0}},
                  4, false, false, false, 1, 205, 205},
        ClockCase{"AJumpToTheNextStageKeepsItsTime", {60, 60, 60},
                  [](Clock& c) {
                      c.run(10);
                      EXPECT_TRUE(c.jumpTo(1));
                  },
                  {{2, 10, 0}, {1, kUnrun, 0}, {0, kUnrun, 0}}, 1, false, false, false, 0, 130, 130},
        ClockCase{"ATargetNotAfterTheCurrentStageChangesNothing", {60, 60, 60},
                  [](Clock& c) {
                      c.run(60 + 5);
                      EXPECT_FALSE(c.jumpTo(1));
                      EXPECT_FALSE(c.jumpTo(0));
                  },
                  {{2, 60, 0}, {1, 5, 0}, {0, kUnrun, 0}}, 1, false, false, false, 1, 180, 180},
        ClockCase{"StoppedTwentySecondsIntoTheThirdOfFiveStages", {60, 60, 60, 60, 60},
                  [](Clock& c) {
                      c.run(60 + 60 + 20);
                      c.complete();
                  },
                  {{3, 60, 0}, {3, 60, 0}, {3, 20, 40}, {3, kUnrun, 60}, {3, kUnrun, 60}}, 2, false, false, false,
                  2, 140, 300},
        // The last stage running out completes the test with its last second; no stage is
        // reported new, so no load is commanded for one that does not exist.
        ClockCase{"TheLastStageRunningOutCompletesTheTest", {2, 3},
                  [](Clock& c) { c.run(2 + 3); },
                  {{2, 2, 0}, {2, 3, 0}}, std::nullopt, true, false, false, 2, 5, 5},
        ClockCase{"NothingStartsAgainAfterTheProtocolRanOut", {2, 3},
                  [](Clock& c) { c.run(2 + 3 + 4); },
                  {{2, 2, 0}, {2, 3, 0}}, std::nullopt, true, false, false, 2, 5, 5},
        // A stop into recovery without a "Recovery 1" closes every stage; the next second
        // completes the test instead of starting the first stage again.
        ClockCase{"AStopWithoutRecoveryCompletesAtTheNextSecond", {60, 60, 60},
                  [](Clock& c) {
                      c.run(60 + 30);
                      EXPECT_TRUE(c.jumpTo(std::nullopt));
                      c.run(1);
                  },
                  {{2, 60, 0}, {2, 30, 0}, {2, 0, 0}}, std::nullopt, true, false, false, 1, 90, 90},
        // Run starts the first stage; a jump before its first second leaves it with no time.
        ClockCase{"AJumpBeforeTheFirstSecondLeavesTheFirstStage", {60, 60, 60},
                  [](Clock& c) { EXPECT_TRUE(c.jumpTo(2)); },
                  {{2, 0, 0}, {2, 0, 0}, {1, kUnrun, 0}}, 2, false, false, false, 0, 60, 60},
        ClockCase{"AStopBeforeTheFirstSecondWithoutRecoveryCompletes", {60, 60},
                  [](Clock& c) {
                      EXPECT_TRUE(c.jumpTo(std::nullopt));
                      c.run(1);
                  },
                  {{2, 0, 0}, {2, 0, 0}}, std::nullopt, true, false, false, 0, 0, 0},
        ClockCase{"AStageLeftBeforeItsFirstSecondRanForNoTime", {60, 60, 60},
                  [](Clock& c) {
                      c.run(60);
                      EXPECT_TRUE(c.jumpTo(2));
                  },
                  {{2, 60, 0}, {2, 0, 0}, {1, kUnrun, 0}}, 2, false, true, false, 1, 120, 120},
        ClockCase{"ATestWithoutStagesIsCompleteAtOnce", {}, [](Clock& c) { c.run(1); }, {}, std::nullopt, true,
                  false, false, 0, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

using TestRecord = test::Records;

class NineMinuteTest : public test::Records
{
protected:
    // Three stages of 3 min and three recovery stages of 1 min, as a 9-minute test runs them.
    StressTest* nineMinuteTest()
    {
        StressTest* test = newTest(readyPatient());
        for (int i = 1; i <= 3; ++i)
            stage(test, float(i), QStringLiteral("Stress %1").arg(i), 180.0f);
        for (int i = 1; i <= 3; ++i)
            stage(test, float(3 + i), QStringLiteral("Recovery %1").arg(i), 60.0f);
        return test;
    }
};

// A stage begun by a jump is on record as it begins, as one begun by the clock is: a program
// stopped right after finds the stages as they were.
TEST_F(TestRecord, AJumpIsOnRecordAtOnce)
{
    StressTest* test = newTest(readyPatient());
    for (int i = 1; i <= 4; ++i)
        stage(test, float(i), QStringLiteral("Stress %1").arg(i), 60.0f);
    Clock clock(test);
    clock.run(60 + 25);
    ASSERT_TRUE(clock.jumpTo(3));

    restart();
    std::vector<StageTimes> stored;
    for (const StressTestLevel* stage : Patient::myPatients().value().first()->myStressTests().first()->myLevels())
        stored.push_back({stage->state(), stage->duration_real(), stage->duration_space()});
    EXPECT_EQ(stored, (std::vector<StageTimes>{{2, 60, 0}, {2, 25, 0}, {2, 0, 0}, {1, kUnrun, 0}}));
}

// Each step records one second of the exercise: whatever the clinician does, the stages hold
// every one of them, so a stage's time, its load and its phase name the same recorded second.
TEST_F(NineMinuteTest, TheStagesHoldEverySecondRecorded)
{
    struct Course
    {
        const char* what;
        std::function<void(Clock&)> act;
        int recorded;
    };
    const Course courses[] = {
        {"the protocol runs out", [](Clock& c) { c.run(720); }, 720},
        {"a stage held past its plan", [](Clock& c) { c.run(100); c.frozen(130); c.run(200); }, 430},
        {"a stop into recovery", [](Clock& c) { c.run(530); EXPECT_TRUE(c.jumpTo(3)); c.run(180); }, 710},
        {"a jump at a stage's first second", [](Clock& c) { c.run(180); EXPECT_TRUE(c.jumpTo(3)); c.run(50); }, 230},
        {"a hold, then a jump", [](Clock& c) { c.run(90); c.frozen(100); EXPECT_TRUE(c.jumpTo(2)); c.run(70); }, 260},
    };
    for (const Course& course : courses) {
        SCOPED_TRACE(course.what);
        StressTest* test = nineMinuteTest();
        Clock clock(test);
        course.act(clock);
        EXPECT_EQ(test->performedRunningSeconds(), float(course.recorded));
        clock.complete();
        EXPECT_EQ(test->runningDurationWithReal(true), float(course.recorded));
        // Each stage that ran begins where the ones before it ended.
        float begin = 0.0f;
        for (const StressTestLevel* stage : test->myLevels()) {
            if (stage->duration_real() <= 0.0f)
                continue;
            EXPECT_EQ(stage->beginSecond(), begin) << stage->name().toStdString();
            begin += stage->duration_real();
        }
    }
}

// Every recorded second is one step of the clock, and it belongs to the stage that counted it:
// the stage of a second is that one, at a stage's first and last second too; a stage that never
// began (End during the exercise) starts where the ones before it ended, not a second earlier.
TEST_F(NineMinuteTest, EachSecondIsInTheStageThatCountedIt)
{
    struct Segment
    {
        std::optional<int> jumpTo; // a jump before the segment's seconds
        int seconds;
        bool frozen;
    };
    struct Course
    {
        const char* what;
        std::vector<Segment> segments;
    };
    const Course courses[] = {
        {"the protocol runs out", {{std::nullopt, 720, false}}},
        {"a stop into recovery", {{std::nullopt, 530, false}, {3, 180, false}}},
        {"End 48 s into the first stage", {{std::nullopt, 48, false}}},
        {"End after three jumps", {{std::nullopt, 20, false}, {1, 3, false}, {2, 2, false}, {4, 1, false}}},
        {"a hold, then a jump", {{std::nullopt, 90, false}, {std::nullopt, 100, true}, {2, 70, false}}},
    };
    for (const Course& course : courses) {
        SCOPED_TRACE(course.what);
        StressTest* test = nineMinuteTest();
        const QList<StressTestLevel*> stages = test->myLevels();
        Clock clock(test);
        std::vector<const StressTestLevel*> counted;
        for (const Segment& segment : course.segments) {
            if (segment.jumpTo)
                ASSERT_TRUE(clock.jumpTo(*segment.jumpTo));
            for (int i = 0; i < segment.seconds; ++i) {
                std::vector<float> before;
                for (const StressTestLevel* stage : stages)
                    before.push_back(stage->duration_real());
                clock.run(1, !segment.frozen);
                for (qsizetype k = 0; k < stages.size(); ++k)
                    if (stages[k]->duration_real() > before[std::size_t(k)])
                        counted.push_back(stages[k]);
                ASSERT_EQ(counted.size(), std::size_t(test->performedRunningSeconds()));
            }
        }
        clock.complete();
        QStringList elsewhere;
        for (std::size_t n = 0; n < counted.size(); ++n) {
            for (const float second : {float(n), float(n) + 0.5f})
                if (test->levelFor(second) != counted[n])
                    elsewhere << QStringLiteral("%1 s in %2, counted by %3")
                                     .arg(second)
                                     .arg(test->levelFor(second)->name(), counted[n]->name());
        }
        EXPECT_TRUE(elsewhere.isEmpty()) << elsewhere.size() << " seconds: " << elsewhere.join(QStringLiteral("; ")).toStdString();
        float begin = 0.0f;
        for (const StressTestLevel* stage : stages) {
            EXPECT_EQ(stage->beginSecond(), begin) << stage->name().toStdString();
            begin += std::max(stage->duration_real(), 0.0f);
        }
        EXPECT_EQ(begin, float(counted.size()));
    }
}

TEST_F(TestRecord, PrintsTheStagesSTOfTheEventLeadWithTheHighestST)
{
    StressTest* test = newTest(readyPatient());
    stage(test, 1.0f, QStringLiteral("Stress 1"), 5.0f);
    QList<bool> leads(12, true);
    leads[5] = false;
    test->letStressTestEvent_Available_Leads(leads);
    test::RecordedSeconds recorded;
    std::array<int16_t, 12> second2{};
    second2[3] = 150;
    second2[5] = 300; // no event lead
    std::array<int16_t, 12> second3{};
    second3[7] = 180;
    recorded.st[{3, 2}] = second2;
    recorded.st[{3, 3}] = second3;
    recorded.st[{3, 5}] = {}; // past the recording: never read
    recorded.st[{3, 5}][1] = 900;
    Clock(test).run(5);

    test->recordCompleted(recorded);
    EXPECT_EQ(test->printSTLead(), 7);
    const QString key = test->URI();
    restart();
    EXPECT_EQ(Patient::stressTestFrom(key)->printSTLead(), 7) << "closing the stages saves the test";

    StressTest* again = Patient::stressTestFrom(key);
    again->letStressTestEvent_Available_Leads(QList<bool>(12, false));
    EXPECT_EQ(again->foundMaximumSTLead(recorded), -1);
}

} // namespace
} // namespace corvana
