#include "app/report/TabularRowTexts.h"

#include "app/records/BPEvent.h"
#include "app/records/BPResult.h"
#include "app/records/BloodPressureText.h"
#include "app/records/LoadMETs.h"
#include "app/records/ManualEvent.h"
#include "app/records/MaxHREvent.h"
#include "app/records/RecordedValues.h"
#include "app/records/STEvent.h"
#include "app/records/STTopEvent.h"
#include "app/records/SpO2Event.h"
#include "app/records/StaticLevel.h"
#include "app/records/StoredValueText.h"
#include "app/records/StressTest.h"
#include "app/records/StressTestLevel.h"
#include "app/settings/UnitFormatter.h"
#include "ecgtools/util/LeadingNumber.h"

#include <QCoreApplication>
#include <QLoggingCategory>

#include <array>
#include <cmath>

namespace corvana {

namespace {

Q_LOGGING_CATEGORY(lcTabular, "corvana.report.tabular")

constexpr int kExercisePhase = 3;
constexpr int kWarmUpPhase = 1;
constexpr int64_t kTreadmill = 1;
constexpr int64_t kErgometer = 2;
constexpr float kPretestKey = -10.0f;

QString tr(const char* text)
{
    return QCoreApplication::translate("TabularRowTexts", text);
}

// "-" for nothing reported, "--" for what no device reports.
QString positive(float value, bool treadmill, int decimals)
{
    if (value <= 0.0f)
        return QStringLiteral("-");
    return treadmill ? StoredValueText::treadmillValue(value, decimals)
                     : StoredValueText::ergometerValue(value, decimals);
}

QString countOrDash(uint16_t value)
{
    return value == 0 ? QStringLiteral("-") : QString::number(value);
}

// A 0 read where the exercise's recording could not be read: not known, rather than missing.
bool notRead(uint16_t value, const RecordedValues& recorded)
{
    return value == 0 && !recorded.holdsAnySecond(kExercisePhase);
}

// A heart rate or SpO2 of the recording: "--" where it could not be read; else a 0 on the page
// (and in every event row) is "-".
QString recordedCount(uint16_t value, const RecordedValues& recorded, bool dashForNone)
{
    if (notRead(value, recorded))
        return StoredValueText::kOutOfRange;
    return dashForNone ? countOrDash(value) : QString::number(value);
}

// Load, grade (or pedal rate) and METs of the device record at a second; "--" for each
// without a record.
void fillDevice(TabularRowTexts& row, const StressTest& test, const RecordedValues& recorded, float second, int type,
                int decimals)
{
    const std::optional<NSSpeedObject> values = recorded.loadSpeedFor(second, type);
    row.met = LoadMETs::text(&test, values);
    if (!values) {
        row.load = row.grade = StoredValueText::kOutOfRange;
        return;
    }
    const bool treadmill = test.device_Type() == kTreadmill;
    row.load = positive(treadmill ? values->treanmillSpeed : values->power, treadmill, decimals);
    row.grade = positive(treadmill ? values->treanmillSlope : values->rpm, treadmill, decimals);
}

// A record whose second lies outside the test: its time, and no stage or value of a second.
void fillOutside(TabularRowTexts& row)
{
    const QString unknown = StoredValueText::kOutOfRange;
    row.stage = row.time = row.hr = row.spo2 = unknown;
    row.load = row.grade = row.met = unknown;
    if (!row.bp.isEmpty())
        row.rpp = unknown;
}

// On screen an ergometer's load and pedal rate are whole numbers; printed, one decimal.
int deviceDecimals(const StressTest& test, TabularRowTexts::Form form, bool stage)
{
    if (form == TabularRowTexts::Form::Page || test.device_Type() == kTreadmill)
        return 1;
    if (stage && test.device_Type() != kErgometer)
        return 1;
    return 0;
}

// The phase name a pre-test phase or stage row carries of its own: "PreTest" on the resting
// phase, the protocol on the first stage, the recovery protocol on "Recovery 1".
QString ownPhase(const StoredObject* item, const StressTest& test, TabularRowTexts::Form form)
{
    const bool page = form == TabularRowTexts::Form::Page;
    if (item == test.staticECG())
        return page ? tr("PreTest") : tr("Pretest");
    const auto* level = dynamic_cast<const StressTestLevel*>(item);
    if (!level)
        return {};
    const QList<StressTestLevel*> levels = test.myLevels();
    const bool first = page ? (!levels.isEmpty() && levels.first() == level) : level->sort() == 1.0f;
    if (first)
        return test.name();
    if (level->name() == QLatin1String("Recovery 1"))
        return test.nameRecovery();
    return {};
}

enum class Span { Pretest, Exercise, Recovery, Untimed };
constexpr std::size_t kSpans = 4;

// The part of the test a row's time falls in; a stage counts from its start.
Span spanOf(const StoredObject* item, const StressTest& test)
{
    if (dynamic_cast<const StaticLevel*>(item))
        return Span::Pretest;
    const auto* stage = dynamic_cast<const StressTestLevel*>(item);
    const float second = stage ? stage->beginSecond() : TabularRowTexts::secondForItem(item);
    if (std::isnan(second))
        return Span::Untimed;
    const StressTestLevel* recovery = test.firstRecoveryLevel();
    return recovery && second >= recovery->beginSecond() ? Span::Recovery : Span::Exercise;
}

void fillStatic(TabularRowTexts& row, const StaticLevel& level, const StressTest& test, const RecordedValues& recorded,
                uint32_t stUnit, TabularRowTexts::Form form)
{
    const bool page = form == TabularRowTexts::Form::Page;
    row.phase = ownPhase(&level, test, form);
    row.stage = level.posture();
    row.time = TabularRowTexts::timeText(level.duration());
    row.load = page ? QStringLiteral("-") : QStringLiteral("/");
    row.grade = row.load;
    if (!page && &level == test.warmup())
        fillDevice(row, test, recorded, level.duration() - 1.0f, kWarmUpPhase,
                   test.device_Type() == kTreadmill ? 1 : 0);
    row.met = LoadMETs::text(&test, level.METs());
    // 0 is a phase never analysed, not a rate.
    row.hr = StoredValueText::heartRate(LeadingNumber::of(level.HR()));
    row.bp = level.getBPString();
    row.rpp = level.getBPHRString();
    row.st = UnitFormatter::stValueText(level.maximumSTValue(), stUnit);
}

void fillStage(TabularRowTexts& row, const StressTestLevel& level, const StressTest& test,
               const RecordedValues& recorded, uint32_t stUnit, TabularRowTexts::Form form)
{
    const bool page = form == TabularRowTexts::Form::Page;
    row.phase = ownPhase(&level, test, form);
    row.stage = level.name();
    // The time is the clock at the stage's end; its values are those of its last second.
    row.time = TabularRowTexts::timeText(level.beginSecond() + level.duration_real());
    fillDevice(row, test, recorded, level.endSecond(), kExercisePhase, deviceDecimals(test, form, true));
    const uint16_t hr = recorded.loadHRFor(level.endSecond(), kExercisePhase);
    row.hr = recordedCount(hr, recorded, page);
    row.spo2 = recordedCount(recorded.loadSpO2For(level.endSecond(), kExercisePhase), recorded, true);
    const std::optional<float> st = level.endSecondSTValue(recorded);
    row.st = st ? UnitFormatter::stValueText(*st, stUnit) : StoredValueText::kOutOfRange;
}

QString topTip(const STTopEvent& event, uint32_t stUnit)
{
    const QString style = event.styleDescription();
    return style.isEmpty() ? QString() : style + QLatin1Char('\n') + event.descriptionWithUnit(int(stUnit));
}

// Second, systolic pressure, blood pressure text and comment of an event; false for a record
// that is no event.
bool eventParts(const StoredObject* item, uint32_t stUnit, float& second, float& systolic, TabularRowTexts& row)
{
    systolic = 0.0f;
    if (const auto* st = dynamic_cast<const STEvent*>(item)) {
        second = st->atSecond();
        row.comment = st->note();
    } else if (const auto* manual = dynamic_cast<const ManualEvent*>(item)) {
        second = manual->second();
        row.comment = manual->symptom();
    } else if (const auto* spo2 = dynamic_cast<const SpO2Event*>(item)) {
        second = spo2->second();
        row.comment = QStringLiteral("SpO2");
    } else if (const auto* bpEvent = dynamic_cast<const BPEvent*>(item)) {
        second = bpEvent->second();
        systolic = bpEvent->systolic();
        row.bp = bpEvent->BPdescription();
        row.comment = QStringLiteral("BP");
    } else if (const auto* bp = dynamic_cast<const BPResult*>(item)) {
        second = bp->second();
        systolic = bp->systolic();
        row.bp = bp->BPdescription();
    } else if (const auto* maxHR = dynamic_cast<const MaxHREvent*>(item)) {
        second = maxHR->second();
        row.comment = tr("Max HR");
    } else if (const auto* top = dynamic_cast<const STTopEvent*>(item)) {
        second = top->second();
        row.comment = top->styleDescription();
        row.tip = topTip(*top, stUnit);
    } else {
        return false;
    }
    return true;
}

void fillEvent(TabularRowTexts& row, const StoredObject* item, const StressTest& test, const RecordedValues& recorded,
               uint32_t stUnit, TabularRowTexts::Form form)
{
    float second = 0.0f;
    float systolic = 0.0f;
    if (!eventParts(item, stUnit, second, systolic, row)) {
        row.known = false;
        return;
    }
    if (!test.holdsSecond(second)) {
        fillOutside(row);
        return;
    }
    const uint16_t hr = recorded.loadHRFor(second, kExercisePhase);
    const StressTestLevel* stage = test.levelFor(second);
    row.stage = stage ? stage->name() : QString();
    row.time = TabularRowTexts::timeText(second);
    row.hr = recordedCount(hr, recorded, true);
    row.spo2 = recordedCount(recorded.loadSpO2For(second, kExercisePhase), recorded, true);
    fillDevice(row, test, recorded, second, kExercisePhase, deviceDecimals(test, form, false));
    if (systolic > 0.0f && notRead(hr, recorded)) {
        row.rpp = StoredValueText::kOutOfRange;
    } else if (systolic > 0.0f) {
        // A measured pressure without a heart rate counts 80 /min on the page, as its stored
        // product does.
        const bool result = dynamic_cast<const BPResult*>(item) != nullptr;
        const float rate = (hr == 0 && result && form == TabularRowTexts::Form::Page) ? 80.0f : float(hr);
        row.rpp = BloodPressureText::product(rate, systolic);
    } else if (form == TabularRowTexts::Form::Page && dynamic_cast<const BPEvent*>(item)) {
        // An event of no pressure has none; one of a pressure no monitor gives is damaged.
        row.rpp = systolic == 0.0f ? QStringLiteral("0") : StoredValueText::kOutOfRange;
    }
}

} // namespace

bool TabularRowTexts::isLevel(const StoredObject* item)
{
    return dynamic_cast<const StaticLevel*>(item) || dynamic_cast<const StressTestLevel*>(item);
}

bool TabularRowTexts::isEvent(const StoredObject* item)
{
    return dynamic_cast<const STEvent*>(item) || dynamic_cast<const SpO2Event*>(item)
        || dynamic_cast<const BPEvent*>(item) || dynamic_cast<const ManualEvent*>(item)
        || dynamic_cast<const BPResult*>(item) || dynamic_cast<const MaxHREvent*>(item)
        || dynamic_cast<const STTopEvent*>(item);
}

bool TabularRowTexts::withinTest(const StoredObject* item, const StressTest& test)
{
    return isLevel(item) || test.holdsSecond(secondForItem(item));
}

float TabularRowTexts::secondForItem(const StoredObject* item)
{
    if (dynamic_cast<const StaticLevel*>(item))
        return kPretestKey;
    // A stage's row opens the rows of its own events.
    if (const auto* level = dynamic_cast<const StressTestLevel*>(item))
        return level->beginSecond();
    TabularRowTexts unused;
    float second = 0.0f;
    float systolic = 0.0f;
    if (eventParts(item, 0, second, systolic, unused))
        return second;
    qCWarning(lcTabular, "Unsort item for tabular summery");
    return 0.0f;
}

QStringList TabularRowTexts::phaseColumn(const QList<StoredObject*>& rows, const StressTest& test, Form form)
{
    std::array<QString, kSpans> names;
    for (const StoredObject* item : rows) {
        QString& name = names[std::size_t(spanOf(item, test))];
        if (name.isEmpty())
            name = ownPhase(item, test, form);
    }
    QStringList column;
    std::array<bool, kSpans> labelled{};
    for (const StoredObject* item : rows) {
        const Span span = spanOf(item, test);
        const bool first = span != Span::Untimed && !labelled[std::size_t(span)];
        labelled[std::size_t(span)] = true;
        column.append(first ? names[std::size_t(span)] : QString());
    }
    return column;
}

QString TabularRowTexts::timeText(float second)
{
    return StoredValueText::clock(second);
}

TabularRowTexts TabularRowTexts::of(const StoredObject* item, const StressTest& test, const RecordedValues& recorded,
                                    uint32_t stUnit, Form form)
{
    TabularRowTexts row;
    if (const auto* level = dynamic_cast<const StaticLevel*>(item))
        fillStatic(row, *level, test, recorded, stUnit, form);
    else if (const auto* stage = dynamic_cast<const StressTestLevel*>(item))
        fillStage(row, *stage, test, recorded, stUnit, form);
    else
        fillEvent(row, item, test, recorded, stUnit, form);
    return row;
}

} // namespace corvana
