#include "app/control/StressTestCreator.h"

#include "app/control/MainLog.h"
#include "app/records/PretestLevels.h"
#include "app/records/StressTest.h"
#include "app/records/StressTestLevel.h"

#include <QColor>

#include <algorithm>

namespace corvana {

namespace {

constexpr QRgb kStageTeal = 0x23a3a6;

void setTimings(StressTestLevel* stage, const ZKStressProtocolElement& row)
{
    stage->firstBPSecond = float(row.BPFirst);
    stage->cycleBPSecond = float(row.BPRepeat);
    stage->setPrintAutoActionAtSecond(row.PrintFirst);
    stage->setPrintAUtoIntervalSecond(row.PrintRepeat);
}

void finishStage(StressTestLevel* stage, StressTest* test, const QString& name, bool canJump)
{
    stage->stresstest = test;
    stage->setCanJumpToLevel(canJump);
    stage->name = name;
    stage->setState(0);
    stage->setBgColor(StressTestCreator::stageColour(stage->METs()));
}

} // namespace

// 1 MET → 0.1 … 22 METs → 0.9.
QColor StressTestCreator::stageColour(float mets)
{
    QColor colour = QColor::fromRgb(kStageTeal);
    colour.setAlphaF((mets - 1.0f) / 21.0f * 0.8f + 0.1f);
    return colour;
}

QString StressTestCreator::recoveryKeyFor(int64_t deviceType)
{
    return deviceType == 2 ? QStringLiteral("settings_protocol_recovery_Ergometer")
                           : QStringLiteral("settings_protocol_recovery_Treadmill");
}

StressTestCreator::Result StressTestCreator::create(Patient* patient, const HeartRateTargets& targets,
                                                    const Protocol& protocol, const Recording& recording,
                                                    const Ramp& ramp)
{
    if (!hasExerciseStage(protocol))
        return {Outcome::NoExerciseStage, nullptr};
    switch (PretestLevels::check(protocol.pretest)) {
    case PretestLevels::Refusal::TooFewRows:
        return {Outcome::TooFewPretestRows, nullptr};
    case PretestLevels::Refusal::RestingViewingTooLong:
        return {Outcome::RestingViewingTooLong, nullptr};
    case PretestLevels::Refusal::None:
        break;
    }
    StressTest* test = StressTest::createWithPatient(patient, targets);
    if (!test)
        return {Outcome::PatientIncomplete, nullptr};
    MainLog::shared().logWith(QString::asprintf("Create new test with power:%.0f W and %.0f seconds",
                                                double(ramp.power), double(ramp.durationSeconds)));
    test->name = protocol.name;
    test->panoLead = recording.panoLead;
    test->device_Type = recording.deviceType;
    test->ecg_device_info = recording.ecgDeviceInfo;
    PretestLevels::attach(test, protocol.pretest);

    Carried carried;
    const int recoverySort = protocol.name == kRampAutoName ? addRampStage(test, protocol, ramp)
                                                            : addStressStages(test, protocol, carried);
    addRecoveryStages(test, protocol, recoverySort, carried);
    if (!test->save())
        return {Outcome::NotSaved, nullptr};
    return {Outcome::Created, test};
}

bool StressTestCreator::hasExerciseStage(const Protocol& protocol)
{
    if (protocol.name == kRampAutoName)
        return true;
    return std::any_of(protocol.stress.begin(), protocol.stress.end(),
                       [](const auto& row) { return row && row->second != 0; });
}

int StressTestCreator::addRampStage(StressTest* test, const Protocol& protocol, const Ramp& ramp)
{
    StressTestLevel* stage = StressTestLevel::create();
    stage->sort = 1.0f;
    stage->duration = ramp.durationSeconds;
    stage->targetDuration = ramp.durationSeconds;
    MainLog::shared().logWith(QString::asprintf("let duration is %.0f seconds.", double(ramp.durationSeconds)));
    stage->fromPower = 0.0f;
    MainLog::shared().logWith(QString::asprintf("let power is %.0f W", double(ramp.power)));
    stage->targetPower = ramp.power;
    stage->targetSpeed = 0.0f;
    stage->targetGrade = 0.0f;
    if (!protocol.stress.isEmpty() && protocol.stress.first())
        setTimings(stage, *protocol.stress.first());
    finishStage(stage, test, QStringLiteral("Stress 1"), false);
    return 2;
}

int StressTestCreator::addStressStages(StressTest* test, const Protocol& protocol, Carried& carried)
{
    MainLog::shared().logWith(QStringLiteral("this test isn't RampAuto"));
    int number = 1;
    for (const auto& row : protocol.stress) {
        if (!row || row->second == 0)
            continue;
        StressTestLevel* stage = StressTestLevel::create();
        stage->sort = float(number);
        stage->duration = float(row->second);
        stage->targetDuration = float(row->toTarget);
        setLoad(stage, *row, protocol.loadKind, carried);
        setTimings(stage, *row);
        finishStage(stage, test, QStringLiteral("Stress %1").arg(number), false);
        ++number;
    }
    return number;
}

void StressTestCreator::addRecoveryStages(StressTest* test, const Protocol& protocol, int firstSort, Carried& carried)
{
    test->nameRecovery = protocol.recoveryName.value_or(QStringLiteral("Default"));
    const ProtocolElements& rows =
        protocol.recoveryName && !protocol.recovery.isEmpty() ? protocol.recovery : protocol.defaultRecovery;
    for (int i = 0; i < rows.size(); ++i) {
        if (!rows[i])
            continue;
        StressTestLevel* stage = StressTestLevel::create();
        stage->sort = float(firstSort + i);
        stage->duration = float(rows[i]->second);
        setLoad(stage, *rows[i], protocol.loadKind, carried);
        setTimings(stage, *rows[i]);
        finishStage(stage, test, QStringLiteral("Recovery %1").arg(i + 1), true);
    }
}

void StressTestCreator::setLoad(StressTestLevel* stage, const ZKStressProtocolElement& row, DeviceType loadKind,
                                Carried& carried)
{
    if (loadKind == DeviceType::Treadmill) {
        stage->targetPower = 0.0f;
        stage->fromSpeed = carried.speed;
        stage->targetSpeed = carried.speed = row.kmh_or_w;
        stage->fromGrade = carried.grade;
        stage->targetGrade = carried.grade = row.grade;
    } else {
        stage->fromPower = carried.power;
        stage->targetPower = carried.power = row.kmh_or_w;
        stage->targetSpeed = 0.0f;
        stage->targetGrade = 0.0f;
    }
}

} // namespace corvana
