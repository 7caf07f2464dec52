#include "app/control/PretestPhases.h"

#include "app/control/MainScreenState.h"
#include "app/control/RestingECGKeep.h"
#include "app/control/StressECGSwapCollection.h"
#include "app/control/StressTestCreator.h"
#include "app/control/zkCatalystWindowControl.h"
#include "app/records/StaticLevel.h"
#include "tests/app/control/ScreenLog.h"
#include "tests/app/records/RecordsTestSupport.h"

#include <gtest/gtest.h>

namespace corvana {
namespace {

constexpr int kRate = 500;

// Twelve leads whose every sample is its own running number, so a kept window shows where it began.
EcgBatch numbered(int from, int count)
{
    EcgBatch batch;
    for (auto& lead : batch)
        for (int i = 0; i < count; ++i)
            lead.push_back(int16_t((from + i) % 30000));
    return batch;
}

TEST(RestingECGKeep, NewestPlannedSecondsOrAllThatCame)
{
    struct Case
    {
        int collectedSeconds;
        float planned;
        size_t kept;
        int16_t first;
        float duration;
    } cases[] = {
        {50, 60, 25000, 0, 50},
        {75, 60, 30000, 7500, 60},
        {60, 60, 30000, 0, 60},
    };
    for (const Case& c : cases) {
        const RestingECGKeep keep = RestingECGKeep::of(numbered(0, c.collectedSeconds * kRate), kRate, c.planned);
        EXPECT_EQ(keep.ecg[11].size(), c.kept) << c.collectedSeconds;
        EXPECT_EQ(keep.ecg[0].front(), c.first) << c.collectedSeconds;
        EXPECT_EQ(keep.duration, c.duration) << c.collectedSeconds;
    }
    EXPECT_EQ(RestingECGKeep::of(numbered(0, 10), 0, 60).duration, 0.0f) << "no rate keeps nothing";
}

using PhaseLimitsOfLevel = test::Records;

TEST_F(PhaseLimitsOfLevel, OneAutomaticPressPerPhase)
{
    StaticLevel& level = *Patient::createStaticLevel();
    level.minimumDuration = 20.0f;
    level.maximumViewing = 40.0f;
    PhaseLimits limits;
    EXPECT_FALSE(limits.claimAutomaticPress(50)) << "no phase runs";
    limits.startPhase(level);
    EXPECT_FALSE(limits.reachedMinimum(19.9f));
    EXPECT_TRUE(limits.reachedMinimum(20.0f));
    EXPECT_FALSE(limits.claimAutomaticPress(39.0f));
    EXPECT_TRUE(limits.claimAutomaticPress(40.0f));
    EXPECT_FALSE(limits.claimAutomaticPress(41.0f)) << "a later batch must not end the phase again";
    limits.startPhase(level);
    EXPECT_TRUE(limits.claimAutomaticPress(40.0f)) << "the next phase has its own press";
    limits.clear();
    EXPECT_FALSE(limits.reachedMinimum(30.0f));
}

// From home to a stored resting level, driven as the screen and the ECG intake would drive it.
class RestingRun : public test::Records
{
protected:
    void TearDown() override
    {
        zkCatalystWindowControl::controlEnable(true);
        Records::TearDown();
    }

    static std::shared_ptr<ZKStressProtocolElement> pretestRow(int saving, int viewing)
    {
        auto row = std::make_shared<ZKStressProtocolElement>();
        row->saving = saving;
        row->second = viewing;
        return row;
    }

    // The intake: batches of 0.1 s go to the collector while the resting ECG runs, and the
    // maximum viewing time presses the posture button once.
    void feedUntilPressed(StressTest* test, int batches)
    {
        for (int i = 0; i < batches && state.currentState() == MainScreenState::kResting; ++i) {
            collector.availableWithECGs(numbered(i * 50, 50), kRate);
            if (phases.limits().claimAutomaticPress(collector.existECGsDuration()))
                phases.staticCompletedWithPosture(test, QStringLiteral("Sit"));
        }
    }

    test::ScreenLog screen;
    MainScreenState state{screen};
    StressECGSwapCollection collector;
    PretestPhases phases{state, collector, screen};
};

TEST_F(RestingRun, HomeToStoredRestingLevel)
{
    StressTestCreator::Protocol protocol;
    protocol.name = QStringLiteral("Bruce");
    protocol.pretest = {pretestRow(30, 40), pretestRow(30, 60), pretestRow(60, 120)};
    protocol.defaultRecovery = {pretestRow(0, 60)};

    state.systemInitOrHomeState();
    state.holdScreenAwake();
    state.systemNewStressWaitingStartState();
    const StressTestCreator::Result created =
        StressTestCreator::create(readyPatient(), test::AgeTargets(), protocol, {}, {});
    ASSERT_EQ(created.outcome, StressTestCreator::Outcome::Created);
    StressTest* test = created.test;
    collector.clean();
    state.systemStartPressedState();
    phases.restingStart(test);
    EXPECT_EQ(collector.availableSeconds(), 30.0f);

    feedUntilPressed(test, 1000);

    EXPECT_EQ(state.currentState(), MainScreenState::kPhaseFinished);
    StaticLevel* resting = test->staticECG();
    EXPECT_EQ(resting->posture(), QStringLiteral("Sit"));
    EXPECT_EQ(resting->duration(), 30.0f);
    const std::optional<EcgBatch> stored = resting->ecgsArray();
    ASSERT_TRUE(stored.has_value());
    ASSERT_EQ((*stored)[0].size(), 15000u);
    EXPECT_EQ((*stored)[0].front(), 5000) << "the newest 30 of the 40 s viewed";
    EXPECT_TRUE(screen.steps.contains(QStringLiteral("confirm")));
    EXPECT_TRUE(state.screenHeldAwake());
    EXPECT_TRUE(zkCatalystWindowControl::locked());

    state.endButtonAction();
    EXPECT_EQ(state.currentState(), MainScreenState::kHome);
    EXPECT_FALSE(zkCatalystWindowControl::locked());
}

} // namespace
} // namespace corvana
