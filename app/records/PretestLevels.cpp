#include "app/records/PretestLevels.h"

#include "app/records/Patient.h"
#include "app/records/StaticLevel.h"
#include "app/records/StressTest.h"

#include <algorithm>

namespace corvana {

namespace {

constexpr int kRestingRow = 0;
constexpr int kDeepBreathingRow = 1;
constexpr int kWarmUpRow = 2;

StaticLevel* levelOf(StressTest* test, const ZKStressProtocolElement& row, float duration)
{
    StaticLevel* level = Patient::createStaticLevel();
    level->minimumDuration = PretestLevels::kMinimumSeconds;
    level->duration = duration;
    level->maximumViewing = float(row.second);
    level->test = test;
    level->setBPRequestActionAtSecond(row.BPFirst);
    level->setBPRequestIntervalSecond(row.BPRepeat);
    level->setPrintAutoActionAtSecond(row.PrintFirst);
    level->setPrintAUtoIntervalSecond(row.PrintRepeat);
    return level;
}

} // namespace

PretestLevels::Refusal PretestLevels::check(const ProtocolElements& pretest)
{
    if (pretest.size() <= kWarmUpRow || !pretest[kRestingRow] || !pretest[kDeepBreathingRow] || !pretest[kWarmUpRow])
        return Refusal::TooFewRows;
    return pretest[kRestingRow]->second > kLongestRestingViewingSeconds ? Refusal::RestingViewingTooLong : Refusal::None;
}

void PretestLevels::attach(StressTest* test, const ProtocolElements& pretest)
{
    const ZKStressProtocolElement& resting = *pretest[kRestingRow];
    test->staticECG = levelOf(test, resting, std::max(float(resting.saving), kMinimumSeconds));

    const ZKStressProtocolElement& breathing = *pretest[kDeepBreathingRow];
    StaticLevel* deep = levelOf(test, breathing, float(breathing.saving));
    deep->posture = QStringLiteral("Breath");
    test->deepbreathing = deep;

    const ZKStressProtocolElement& warming = *pretest[kWarmUpRow];
    StaticLevel* warm = levelOf(test, warming, float(warming.saving));
    warm->posture = QStringLiteral("Warm up");
    warm->targetPower = warming.kmh_or_w;
    warm->targetSpeed = warming.kmh_or_w;
    warm->targetGrade = warming.grade;
    test->warmup = warm;
}

} // namespace corvana
