// The pre-test levels of a new test from the protocol's pretest table, and the tables that
// refuse a start before any test record is made.
#include "app/records/PretestLevels.h"
#include "app/records/StaticLevel.h"
#include "tests/app/records/RecordsTestSupport.h"

#include <gtest/gtest.h>

namespace corvana {
namespace {

std::shared_ptr<ZKStressProtocolElement> row(int phase, int saving, int viewing)
{
    auto element = std::make_shared<ZKStressProtocolElement>();
    element->pretestPost = phase;
    element->saving = saving;
    element->second = viewing;
    return element;
}

ProtocolElements table(int restingViewing)
{
    return {row(0, 30, restingViewing), row(1, 12, 60), row(2, 40, 120)};
}

TEST(PretestLevels, ARestingViewingOfMoreThanThreeMinutesIsRefused)
{
    using Refusal = PretestLevels::Refusal;
    EXPECT_EQ(PretestLevels::check(table(180)), Refusal::None);
    EXPECT_EQ(PretestLevels::check(table(181)), Refusal::RestingViewingTooLong);
    EXPECT_EQ(PretestLevels::check(table(60).mid(0, 2)), Refusal::TooFewRows);
    EXPECT_EQ(PretestLevels::check({row(0, 30, 60), nullptr, row(2, 40, 120)}), Refusal::TooFewRows);
}

using PretestRecords = test::Records;

TEST_F(PretestRecords, EveryPhaseGetsItsLevel)
{
    StressTest* test = newTest(readyPatient());
    ProtocolElements rows = table(90);
    rows[0]->saving = 12;
    rows[1]->BPFirst = 15;
    rows[1]->BPRepeat = 30;
    rows[1]->PrintFirst = 20;
    rows[1]->PrintRepeat = 40;
    rows[2]->kmh_or_w = 2.5f;
    rows[2]->grade = 4.0f;
    PretestLevels::attach(test, rows);

    const StaticLevel* resting = test->staticECG();
    ASSERT_NE(resting, nullptr);
    EXPECT_EQ(resting->duration(), 20.0f) << "12 s raised to the 20 s a resting ECG keeps at least";
    EXPECT_EQ(resting->maximumViewing(), 90.0f);
    EXPECT_EQ(resting->minimumDuration(), 20.0f);
    EXPECT_FALSE(resting->posture.isSet()) << "the posture comes when the resting ECG is stored";
    EXPECT_EQ(resting->test(), test);

    const StaticLevel* deep = test->deepbreathing();
    ASSERT_NE(deep, nullptr);
    EXPECT_EQ(deep->duration(), 12.0f) << "not raised";
    EXPECT_EQ(deep->posture(), QStringLiteral("Breath"));
    EXPECT_EQ(deep->BPRequestActionAtSecond(), 15);
    EXPECT_EQ(deep->BPRequestIntervalSecond(), 30);
    EXPECT_EQ(deep->printAutoActionAtSecond(), 20);
    EXPECT_EQ(deep->printAUtoIntervalSecond(), 40);

    const StaticLevel* warm = test->warmup();
    ASSERT_NE(warm, nullptr);
    EXPECT_EQ(warm->posture(), QStringLiteral("Warm up"));
    EXPECT_EQ(warm->maximumViewing(), 120.0f);
    EXPECT_EQ(warm->targetSpeed(), 2.5f);
    EXPECT_EQ(warm->targetPower(), 2.5f);
    EXPECT_EQ(warm->targetGrade(), 4.0f);
}

} // namespace
} // namespace corvana
