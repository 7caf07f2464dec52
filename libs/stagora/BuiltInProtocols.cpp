#include "libs/stagora/BuiltInProtocols.h"

#include <algorithm>
#include <cmath>

namespace corvana {

namespace {

constexpr int kNoTime = -1;
// Step protocols give the device ten seconds to reach the next load.
constexpr int kStepChangeSeconds = 10;
constexpr int kMinute = 60;

} // namespace

const QString BuiltInProtocols::kPretestName = QStringLiteral("Pretest");
const QString BuiltInProtocols::kDefaultRecoveryName = QStringLiteral("Default");
const QString BuiltInProtocols::kRampAutoName = QStringLiteral("RampAuto");

QList<BuiltInProtocol> BuiltInProtocols::all()
{
    using enum ProtocolKind;
    constexpr auto treadmill = DeviceType::Treadmill;
    constexpr auto ergometer = DeviceType::Ergometer;
    return {
        {kPretestName, Pretest, treadmill, pretest(treadmill)},
        {kPretestName, Pretest, ergometer, pretest(ergometer)},
        // Bruce: seven 3-minute stages from 1.7 mph at 10 % to 6.0 mph at 22 %.
        {QStringLiteral("Bruce"), Stress, treadmill,
         treadmillStages({{1.7f, 10}, {2.5f, 12}, {3.4f, 14}, {4.2f, 16}, {5.0f, 18}, {5.5f, 20}, {6.0f, 22}},
                         3 * kMinute)},
        // Modified Bruce: two gentler stages at 1.7 mph, 0 % and 5 %, before the Bruce stages.
        {QStringLiteral("Modified Bruce"), Stress, treadmill,
         treadmillStages({{1.7f, 0}, {1.7f, 5}, {1.7f, 10}, {2.5f, 12}, {3.4f, 14}, {4.2f, 16}, {5.0f, 18},
                          {5.5f, 20}, {6.0f, 22}},
                         3 * kMinute)},
        // Naughton: 2-minute stages of about one MET each, 2 mph rising by 3.5 %, then 3 mph.
        {QStringLiteral("Naughton"), Stress, treadmill,
         treadmillStages({{1.0f, 0}, {1.5f, 0}, {2.0f, 3.5f}, {2.0f, 7}, {2.0f, 10.5f}, {2.0f, 14},
                          {2.0f, 17.5f}, {3.0f, 12.5f}, {3.0f, 15}, {3.0f, 17.5f}, {3.0f, 20}, {3.0f, 22.5f}},
                         2 * kMinute)},
        // Balke-Ware: 3.3 mph throughout, level for a minute, then 2 % and one more each minute.
        {QStringLiteral("Balke-Ware"), Stress, treadmill,
         treadmillStages({{3.3f, 0},  {3.3f, 2},  {3.3f, 3},  {3.3f, 4},  {3.3f, 5},  {3.3f, 6},  {3.3f, 7},
                          {3.3f, 8},  {3.3f, 9},  {3.3f, 10}, {3.3f, 11}, {3.3f, 12}, {3.3f, 13}, {3.3f, 14},
                          {3.3f, 15}, {3.3f, 16}, {3.3f, 17}, {3.3f, 18}, {3.3f, 19}, {3.3f, 20}, {3.3f, 21},
                          {3.3f, 22}, {3.3f, 23}, {3.3f, 24}, {3.3f, 25}},
                         kMinute)},
        // Cornell: the Modified Bruce loads split into 2-minute half steps.
        {QStringLiteral("Cornell"), Stress, treadmill,
         treadmillStages({{1.7f, 0}, {1.7f, 5}, {1.7f, 10}, {2.1f, 11}, {2.5f, 12}, {3.0f, 13}, {3.4f, 14},
                          {3.8f, 15}, {4.2f, 16}, {4.6f, 17}, {5.0f, 18}, {5.3f, 19}, {5.5f, 20}, {5.8f, 21},
                          {6.0f, 22}},
                         2 * kMinute)},
        {QStringLiteral("25 W / 2 min"), Stress, ergometer,
         ergometerSteps(25, 25, 12, 2 * kMinute, kStepChangeSeconds)},
        {QStringLiteral("50 W / 3 min"), Stress, ergometer,
         ergometerSteps(50, 50, 8, 3 * kMinute, kStepChangeSeconds)},
        // A continuous ramp: every minute-long stage moves the load over its whole length.
        {QStringLiteral("Ramp 20 W/min"), Stress, ergometer, ergometerSteps(20, 20, 15, kMinute, kMinute)},
        {kRampAutoName, Stress, ergometer, rampAuto()},
        // Recovery: two minutes of slow walking or light pedalling, then rest.
        {kDefaultRecoveryName, Recovery, treadmill, recovery({kmhFromMph(1.5f), kmhFromMph(1.0f), 0, 0, 0, 0})},
        {kDefaultRecoveryName, Recovery, ergometer, recovery({25, 25, 0, 0, 0, 0})},
    };
}

QString BuiltInProtocols::defaultSelection(DeviceType type, ProtocolKind kind)
{
    switch (kind) {
    case ProtocolKind::Pretest:
        return kPretestName;
    case ProtocolKind::Stress:
        return type == DeviceType::Treadmill ? QStringLiteral("Bruce") : QStringLiteral("25 W / 2 min");
    case ProtocolKind::Recovery:
        return kDefaultRecoveryName;
    }
    return {};
}

ProtocolElements BuiltInProtocols::pretest(DeviceType type)
{
    const float warmUpLoad = type == DeviceType::Treadmill ? kmhFromMph(1.5f) : 25.0f;
    // id, phase, saving, stage, load, mph, grade, kg·m/min, longest viewing, to target (the saving
    // again for a phase), BP first, BP repeat, print first, print repeat. Resting BP comes early.
    return {
        std::make_shared<ZKStressProtocolElement>(ZKStressProtocolElement{
            0, 0, 30, 0, 0, 0, 0, 0, 3 * kMinute, 30, 10, kNoTime, kNoTime, kNoTime}),
        std::make_shared<ZKStressProtocolElement>(ZKStressProtocolElement{
            0, 1, kMinute, 0, 0, 0, 0, 0, 2 * kMinute, kMinute, kNoTime, kNoTime, kNoTime, kNoTime}),
        std::make_shared<ZKStressProtocolElement>(ZKStressProtocolElement{
            0, 2, kMinute, 0, warmUpLoad, 0, 0, 0, 3 * kMinute, kMinute, kNoTime, kNoTime, kNoTime, kNoTime}),
    };
}

ProtocolElements BuiltInProtocols::treadmillStages(std::initializer_list<TreadmillStep> steps, int seconds)
{
    ProtocolElements rows;
    for (const TreadmillStep& step : steps) {
        rows.append(stage(int(rows.size()) + 1, seconds, kmhFromMph(step.mph), step.gradePercent,
                          kStepChangeSeconds));
    }
    return rows;
}

ProtocolElements BuiltInProtocols::ergometerSteps(float firstW, float stepW, int count, int seconds,
                                                  int toTarget)
{
    ProtocolElements rows;
    for (int i = 0; i < count; ++i)
        rows.append(stage(i + 1, seconds, firstW + stepW * float(i), 0, toTarget));
    return rows;
}

ProtocolElements BuiltInProtocols::rampAuto()
{
    // The ramp's power and length come from the ramp dialog; the row carries its
    // blood-pressure and print timing: both every two minutes.
    auto row = stage(1, 10 * kMinute, 0, 0, 10 * kMinute);
    row->BPFirst = row->BPRepeat = 2 * kMinute;
    row->PrintFirst = row->PrintRepeat = 2 * kMinute;
    return {row};
}

ProtocolElements BuiltInProtocols::recovery(std::initializer_list<float> loads)
{
    ProtocolElements rows;
    for (float load : loads)
        rows.append(stage(int(rows.size()) + 1, kMinute, load, 0, kStepChangeSeconds));
    return rows;
}

std::shared_ptr<ZKStressProtocolElement> BuiltInProtocols::stage(int number, int seconds, float load, float grade,
                                                                 int toTarget)
{
    auto row = std::make_shared<ZKStressProtocolElement>();
    row->stage = number;
    row->saving = 0;
    row->second = seconds;
    row->kmh_or_w = load;
    row->grade = grade;
    row->toTarget = toTarget;
    // Blood pressure in the last minute of a longer stage and every other minute of short ones;
    // the strip just before each of those stages ends.
    const bool measured = seconds >= 2 * kMinute || number % 2 == 1;
    row->BPFirst = measured ? std::max(seconds - kMinute, 15) : kNoTime;
    row->BPRepeat = kNoTime;
    row->PrintFirst = measured ? seconds - 10 : kNoTime;
    row->PrintRepeat = kNoTime;
    return row;
}

float BuiltInProtocols::kmhFromMph(float mph)
{
    // Treadmills take speeds in tenths of a km/h.
    return std::round(mph * ZKStressProtocolElement::kKmhPerMph * 10.0f) / 10.0f;
}

} // namespace corvana
