#include "app/control/StressTestCreator.h"

#include "app/records/StaticLevel.h"
#include "tests/app/records/RecordsTestSupport.h"

#include <gtest/gtest.h>

namespace corvana {
namespace {

std::shared_ptr<ZKStressProtocolElement> row(int second, float load = 0.0f, float grade = 0.0f, int saving = -1)
{
    auto element = std::make_shared<ZKStressProtocolElement>();
    element->second = second;
    element->kmh_or_w = load;
    element->grade = grade;
    element->saving = saving;
    element->toTarget = 15;
    element->BPFirst = 30;
    element->BPRepeat = 60;
    element->PrintFirst = 10;
    element->PrintRepeat = 120;
    return element;
}

class Creation : public test::Records
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(Records::SetUp());
        protocol.name = QStringLiteral("Bruce");
        protocol.pretest = {row(60, 0, 0, 12), row(60, 0, 0, 12), row(120, 25, 0, 30)};
        protocol.stress = {row(180, 2.7f, 10), row(180, 4.0f, 12), row(0, 5.5f, 14), row(180, 5.5f, 14)};
        protocol.recoveryName = QStringLiteral("Walk");
        protocol.recovery = {row(60, 2.0f, 0), row(0, 1.0f, 0)};
        protocol.defaultRecovery = {row(120, 1.5f, 0)};
        recording.deviceType = 1;
        recording.ecgDeviceInfo = QStringLiteral("Demo");
    }

    StressTestCreator::Result create(StressTestCreator::Ramp ramp = {})
    {
        return StressTestCreator::create(readyPatient(), test::AgeTargets(), protocol, recording, ramp);
    }
    static QList<StressTestLevel*> stagesOf(StressTestCreator::Result result)
    {
        EXPECT_EQ(result.outcome, StressTestCreator::Outcome::Created);
        return result.test ? result.test->myLevels() : QList<StressTestLevel*>{};
    }

    StressTestCreator::Protocol protocol;
    StressTestCreator::Recording recording;
};

// Expected stage: name, sort, duration, from speed, target speed, from grade, target grade.
struct StageRow
{
    const char* name;
    float sort, duration, fromSpeed, targetSpeed, fromGrade, targetGrade;
};

TEST_F(Creation, TreadmillStagesSkipZeroRowsAndCarryTheirStartLoads)
{
    const QList<StressTestLevel*> stages = stagesOf(create());
    const StageRow expected[] = {
        {"Stress 1", 1, 180, 0.0f, 2.7f, 0, 10},
        {"Stress 2", 2, 180, 2.7f, 4.0f, 10, 12},
        {"Stress 3", 3, 180, 4.0f, 5.5f, 12, 14},
        {"Recovery 1", 4, 60, 5.5f, 2.0f, 14, 0},
        {"Recovery 2", 5, 0, 2.0f, 1.0f, 0, 0},
    };
    ASSERT_EQ(stages.size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(expected[i].name);
        const StressTestLevel* stage = stages[int(i)];
        EXPECT_EQ(stage->name(), QString::fromLatin1(expected[i].name));
        EXPECT_EQ(stage->sort(), expected[i].sort);
        EXPECT_EQ(stage->duration(), expected[i].duration);
        EXPECT_FLOAT_EQ(stage->fromSpeed(), expected[i].fromSpeed);
        EXPECT_FLOAT_EQ(stage->targetSpeed(), expected[i].targetSpeed);
        EXPECT_FLOAT_EQ(stage->fromGrade(), expected[i].fromGrade);
        EXPECT_FLOAT_EQ(stage->targetGrade(), expected[i].targetGrade);
        EXPECT_EQ(stage->targetPower(), 0.0f);
        EXPECT_EQ(stage->state(), 0);
        EXPECT_EQ(stage->canJumpToLevel(), stage->isRecoveryLevel());
        EXPECT_EQ(stage->firstBPSecond(), 30.0f);
        EXPECT_EQ(stage->printAUtoIntervalSecond(), 120);
    }
    EXPECT_EQ(stages[0]->targetDuration(), 15.0f);
    EXPECT_EQ(stages[3]->targetDuration(), 0.0f) << "recovery stages have no ramp time";
}

TEST_F(Creation, ErgometerStagesCarryPowerOnly)
{
    protocol.loadKind = DeviceType::Ergometer;
    protocol.stress = {row(120, 50), row(120, 75)};
    const QList<StressTestLevel*> stages = stagesOf(create());
    ASSERT_EQ(stages.size(), 4);
    const float from[] = {0, 50, 75, 2.0f};
    const float target[] = {50, 75, 2.0f, 1.0f};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(stages[i]->fromPower(), from[i]) << i;
        EXPECT_EQ(stages[i]->targetPower(), target[i]) << i;
        EXPECT_EQ(stages[i]->targetSpeed(), 0.0f) << i;
    }
}

TEST_F(Creation, RampMakesOneStageFromZeroAndRecoveryStartsFromZero)
{
    protocol.name = StressTestCreator::kRampAutoName;
    protocol.loadKind = DeviceType::Ergometer;
    const QList<StressTestLevel*> stages = stagesOf(create({120.0f, 600.0f}));
    ASSERT_EQ(stages.size(), 3);
    EXPECT_EQ(stages[0]->name(), QStringLiteral("Stress 1"));
    EXPECT_EQ(stages[0]->duration(), 600.0f);
    EXPECT_EQ(stages[0]->targetDuration(), 600.0f);
    EXPECT_EQ(stages[0]->fromPower(), 0.0f);
    EXPECT_EQ(stages[0]->targetPower(), 120.0f);
    EXPECT_EQ(stages[1]->sort(), 2.0f);
    EXPECT_EQ(stages[1]->fromPower(), 0.0f);
}

TEST_F(Creation, RecoveryFallsBackToTheDefault)
{
    struct Case
    {
        std::optional<QString> name;
        ProtocolElements table;
        QString stored;
    } cases[] = {
        {std::nullopt, protocol.recovery, QStringLiteral("Default")},
        {QStringLiteral("Gone"), {}, QStringLiteral("Gone")},
    };
    for (const Case& c : cases) {
        protocol.recoveryName = c.name;
        protocol.recovery = c.table;
        const StressTestCreator::Result result = create();
        const QList<StressTestLevel*> stages = stagesOf(result);
        ASSERT_EQ(stages.size(), 4);
        EXPECT_EQ(result.test->nameRecovery(), c.stored);
        EXPECT_EQ(stages.last()->duration(), 120.0f);
    }
}

TEST_F(Creation, RecordsTheDeviceAndPretestLevels)
{
    recording.panoLead = 7;
    const StressTestCreator::Result result = create();
    ASSERT_EQ(result.outcome, StressTestCreator::Outcome::Created);
    StressTest* test = result.test;
    EXPECT_EQ(test->name(), QStringLiteral("Bruce"));
    EXPECT_EQ(test->panoLead(), 7);
    EXPECT_EQ(test->deviceType(), 1);
    EXPECT_EQ(test->ecg_device_info(), QStringLiteral("Demo"));
    EXPECT_EQ(test->staticECG()->duration(), 20.0f) << "the resting ECG keeps at least 20 s";
    EXPECT_EQ(test->deepbreathing()->duration(), 12.0f);
    EXPECT_EQ(test->warmup()->targetPower(), 25.0f);
}

TEST_F(Creation, RestingViewingOfThreeMinutesAtMost)
{
    const std::pair<int, StressTestCreator::Outcome> cases[] = {
        {180, StressTestCreator::Outcome::Created},
        {181, StressTestCreator::Outcome::RestingViewingTooLong},
    };
    for (const auto& [seconds, outcome] : cases) {
        protocol.pretest[0]->second = seconds;
        const StressTestCreator::Result result = create();
        EXPECT_EQ(result.outcome, outcome) << seconds;
        EXPECT_EQ(result.test != nullptr, outcome == StressTestCreator::Outcome::Created) << seconds;
    }
}

TEST_F(Creation, RefusalsLeaveNoRecordBehind)
{
    struct Case
    {
        const char* what;
        void (*spoil)(Patient*, StressTestCreator::Protocol&);
        StressTestCreator::Outcome outcome;
    } cases[] = {
        {"no weight", [](Patient* p, StressTestCreator::Protocol&) { p->weight = 0.0f; },
         StressTestCreator::Outcome::PatientIncomplete},
        {"resting viewed too long", [](Patient*, StressTestCreator::Protocol& t) { t.pretest[0]->second = 181; },
         StressTestCreator::Outcome::RestingViewingTooLong},
        {"two pretest rows", [](Patient*, StressTestCreator::Protocol& t) { t.pretest.removeLast(); },
         StressTestCreator::Outcome::TooFewPretestRows},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Patient* patient = readyPatient();
        StressTestCreator::Protocol spoilt = protocol;
        spoilt.pretest = {row(60, 0, 0, 12), row(60, 0, 0, 12), row(120, 25, 0, 30)};
        c.spoil(patient, spoilt);
        const StressTestCreator::Result result =
            StressTestCreator::create(patient, test::AgeTargets(), spoilt, recording, {});
        EXPECT_EQ(result.outcome, c.outcome);
        EXPECT_EQ(result.test, nullptr);
        EXPECT_TRUE(patient->myStressTests().isEmpty());
    }
}

TEST(StageColour, OpacityFollowsTheWorkload)
{
    const std::pair<float, float> cases[] = {{1.0f, 0.1f}, {11.5f, 0.5f}, {22.0f, 0.9f}};
    for (const auto& [mets, alpha] : cases) {
        const QColor colour = StressTestCreator::stageColour(mets);
        EXPECT_EQ(colour.rgb() & 0xffffffu, 0x23a3a6u) << mets;
        EXPECT_NEAR(colour.alphaF(), alpha, 0.001) << mets;
    }
}

TEST_F(Creation, EveryStageIsTeal)
{
    for (const StressTestLevel* stage : stagesOf(create()))
        EXPECT_EQ(stage->bgColor().rgb() & 0xffffffu, 0x23a3a6u) << stage->name().toStdString();
}

} // namespace
} // namespace corvana
