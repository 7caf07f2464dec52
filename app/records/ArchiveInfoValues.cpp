/*
 * Checks the numbers and dates of a test's "info" map and returns a sentence about the first one
 * that does not fit, or an empty string. Tables of limits pair each key with its range, and
 * numberProblem holds one record against one table. The functions for stages, levels and events
 * walk the nested lists and maps, hand each record to numberProblem and pass on the words that say
 * where it sits. An absent value is no problem at any depth, since a missing list or map reads as
 * an empty one.
 */
#include "app/records/ArchiveInfoValues.h"

#include "app/records/NSSpeedObject.h"
#include "app/records/RecordDictionary.h"
#include "app/records/RecordedValues.h"
#include "app/records/STSecond.h"
#include "app/records/STStressResult.h"
#include "app/records/StoredValueText.h"
#include "app/records/StressTestLevel.h"
#include "app/records/TestArchivePlan.h"
#include "ecgtools/util/Tolvane.h"

#include <QDateTime>
#include <QVariantList>

#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <span>

namespace corvana {

namespace {

// A number of a record and the range of what the program writes there.
struct NumberLimit
{
    // Must match the record's key letter for letter: a key that is not found counts as absent, and
    // its value goes unchecked.
    const char* key;
    double lowest;
    // Both ends belong to the range.
    double highest;
    // Asks for a value without a fraction, whatever type it is stored as.
    bool whole;
};

// The largest finite float. The low end is written as -kFloat, because min() of a float type is
// its smallest positive normal number, not its most negative one.
constexpr double kFloat = std::numeric_limits<float>::max();
constexpr double kHeartRate = RecordedValues::kMaxHeartRate;
// Leads count from 0, so the last one is one below their number.
constexpr double kLastLead = double(STSecond::kLeads) - 1;
constexpr double kST = STStressResult::kSearchStart;
constexpr double kUnreported = NSSpeedObject::kNotReported;
// Places in the median beat and the ST levels (µV) of the resting reference: 16-bit samples.
constexpr double kSampleLow = std::numeric_limits<int16_t>::min();
constexpr double kSampleHigh = std::numeric_limits<int16_t>::max();
// A double holds every 32-bit integer exactly, so comparing against these ends loses nothing.
constexpr double kMarkLow = std::numeric_limits<int32_t>::min();
constexpr double kMarkHigh = std::numeric_limits<int32_t>::max();

// What the summary editor keeps of what is typed into it: any number a float holds.
constexpr NumberLimit typed(const char* key)
{
    // Infinity lies outside these ends and is refused, although a float can represent it.
    return {key, -kFloat, kFloat, false};
}

constexpr std::array kTestNumbers{
    NumberLimit{"device_type", 0, 2, true},
    // 220 − age and its share: below 0 only for a birthday centuries back, as it was entered.
    NumberLimit{"max_hr", -kHeartRate, kHeartRate, true},
    NumberLimit{"target_hr", -kHeartRate, kHeartRate, true},
    NumberLimit{"pano", 0, kLastLead, true},
    NumberLimit{"printSTLead", -1, kLastLead, true},
    NumberLimit{"body_weight", 0, ArchiveInfoValues::kMaxWeightKg, false},
    NumberLimit{"body_height", 0, ArchiveInfoValues::kMaxHeightCm, false},
    typed("pwc130"),
    typed("pwc150"),
    typed("pwc170"),
    typed("duck"),
    typed("printStaticHR"),
    typed("printMaxHR"),
    typed("printMaxSpeed"),
    typed("printMaxGrade"),
    typed("printMaxLoad")};
constexpr std::array kPatientNumbers{NumberLimit{"gender", 0, 3, true},
                                     NumberLimit{"weight", 0, ArchiveInfoValues::kMaxWeightKg, false},
                                     NumberLimit{"height", 0, ArchiveInfoValues::kMaxHeightCm, false}};
// The speeds, slopes and powers start at kNotReported, so that a stage carrying that marker
// passes.
constexpr std::array kStageNumbers{
    NumberLimit{"target_speed", kUnreported, NSSpeedObject::kMaxTreadmillValue, false},
    NumberLimit{"target_slope", kUnreported, NSSpeedObject::kMaxTreadmillValue, false},
    NumberLimit{"from_speed", kUnreported, NSSpeedObject::kMaxTreadmillValue, false},
    NumberLimit{"from_grade", kUnreported, NSSpeedObject::kMaxTreadmillValue, false},
    NumberLimit{"target_power", kUnreported, NSSpeedObject::kMaxErgometerValue, false},
    NumberLimit{"from_power", kUnreported, NSSpeedObject::kMaxErgometerValue, false},
    NumberLimit{"state", double(StressTestLevel::kPending), double(StressTestLevel::kClosed), true}};
constexpr std::array kPressureNumbers{NumberLimit{"hr", 0, kHeartRate, false},
                                      NumberLimit{"sys", 0, ArchiveInfoValues::kMaxPressure, false},
                                      NumberLimit{"dia", 0, ArchiveInfoValues::kMaxPressure, false}};
// Same ranges as kPressureNumbers, but these records keep the heart rate under "heartRate" instead
// of "hr", so they need a table of their own.
constexpr std::array kPressureEventNumbers{NumberLimit{"heartRate", 0, kHeartRate, false},
                                           NumberLimit{"sys", 0, ArchiveInfoValues::kMaxPressure, false},
                                           NumberLimit{"dia", 0, ArchiveInfoValues::kMaxPressure, false}};
constexpr std::array kSpO2Numbers{NumberLimit{"spo2", 0, RecordedValues::kMaxSpO2, false}};
constexpr std::array kMaxHRNumbers{NumberLimit{"hr", 0, kHeartRate, false}};
constexpr std::array kSTNumbers{NumberLimit{"st", -kST, kST, false}, NumberLimit{"deltast", -kST, kST, false},
                                NumberLimit{"slope", -kST, kST, false}, NumberLimit{"lead", 0, kLastLead, true}};
// The first four rows repeat kSTNumbers; a changed ST limit has to be changed in both tables.
constexpr std::array kTopEventNumbers{NumberLimit{"st", -kST, kST, false}, NumberLimit{"deltast", -kST, kST, false},
                                      NumberLimit{"slope", -kST, kST, false}, NumberLimit{"lead", 0, kLastLead, true},
                                      NumberLimit{"top_type", 1, 4, true}};
constexpr std::array kReferenceLeadNumbers{
    NumberLimit{"z", kSampleLow, kSampleHigh, true}, NumberLimit{"j", kSampleLow, kSampleHigh, true},
    NumberLimit{"jms", kSampleLow, kSampleHigh, true}, NumberLimit{"uv", kSampleLow, kSampleHigh, true},
    NumberLimit{"slope", -kFloat, kFloat, false}};
constexpr std::array kAnalysisLeadNumbers{
    NumberLimit{"pStart", kMarkLow, kMarkHigh, true}, NumberLimit{"pEnd", kMarkLow, kMarkHigh, true},
    NumberLimit{"qrsStart", kMarkLow, kMarkHigh, true}, NumberLimit{"qrsEnd", kMarkLow, kMarkHigh, true},
    NumberLimit{"tStart", kMarkLow, kMarkHigh, true}, NumberLimit{"eEnd", kMarkLow, kMarkHigh, true}};

// A list or record of "info" and the numbers of its records.
struct RecordNumbers
{
    const char* name;
    // A view, not a copy: it has to point at a table that lives as long as the program, as the
    // constants above do.
    std::span<const NumberLimit> limits;
};
// The count is written out here and in kRecords, so it has to change with the rows. Too small a
// count does not compile; too large a one leaves entries with a null name and no limits.
const std::array<RecordNumbers, 4> kEventLists{{{"bp_results", kPressureNumbers},
                                                {"bp_events", kPressureEventNumbers},
                                                {"spo2_events", kSpO2Numbers},
                                                {"st_top_events", kTopEventNumbers}}};
const std::array<RecordNumbers, 7> kRecords{{{"max_hr_event", kMaxHRNumbers},
                                             {"stResultMaximumSTDepression", kSTNumbers},
                                             {"stResultMaximumDeltaSTDepression", kSTNumbers},
                                             {"stResultMaximumSTElevation", kSTNumbers},
                                             {"stResultMaximumDeltaSTElevation", kSTNumbers},
                                             {"stResultDownSTSlope", kSTNumbers},
                                             {"stResultUpSTSlope", kSTNumbers}}};

bool holds(const QVariant& value, const NumberLimit& limit)
{
    // Text that reads as a number converts as well, so "2" passes where 2 does. For a whole limit
    // 2.5 fails, because trunc gives 2.
    bool number = false;
    const double read = value.toDouble(&number);
    // False for NaN too.
    return number && read >= limit.lowest && read <= limit.highest && (!limit.whole || std::trunc(read) == read);
}

// The first number of the record outside its limit, named as `whose` field.
QString numberProblem(const QVariantMap& record, std::span<const NumberLimit> limits, const QString& whose)
{
    for (const NumberLimit& limit : limits) {
        const QVariant value = record.value(QString::fromLatin1(limit.key));
        // An invalid QVariant means the key is not in the record, which is allowed.
        if (!value.isValid() || holds(value, limit))
            continue;
        // The first call fills %1 to %4 together, which leaves %5 and %6 for the two ends in that
        // order. A gender of 5 gives "The patient's gender is 5, not a whole number from 0 to 3."
        return QStringLiteral("%1 %2 is %3, not %4 from %5 to %6.")
            .arg(whose, QString::fromLatin1(limit.key), value.toString(),
                 limit.whole ? QStringLiteral("a whole number") : QStringLiteral("a number"))
            .arg(limit.lowest)
            .arg(limit.highest);
    }
    return {};
}

QString dateProblem(const QVariantMap& record, const QString& key, const QString& whose)
{
    const QVariant value = record.value(key);
    // The first isValid asks whether the key is there, the second whether its value reads as a
    // date. Only a value that is present and unreadable is reported.
    if (!value.isValid() || value.toDateTime().isValid())
        return {};
    return QStringLiteral("%1 %2 is %3, not a date.").arg(whose, key, value.toString());
}

// A birthday after the test, or one older than anyone lives at it: its age would print as one
// no patient has.
QString ageProblem(const QVariantMap& info, const QVariantMap& patient)
{
    const QDate born = RecordDictionary::dayOf(patient.value(QStringLiteral("birthday")));
    const QDateTime tested = info.value(QStringLiteral("test_date")).toDateTime();
    // Without both days there is no age to judge. A date that is there but unreadable is left to
    // dateProblem.
    if (!born.isValid() || !tested.isValid())
        return {};
    // The test's day as its pages give it.
    const QDate testDay = tested.toLocalTime().date();
    const QString testDate = testDay.toString(Qt::ISODate);
    const QString birthday = born.toString(Qt::ISODate);
    // A birthday on the test day itself passes. Returning here also means that the age below is
    // worked out only for a birthday not after the test.
    if (born > testDay)
        return QStringLiteral("The patient's birthday %1 falls after its test_date %2.").arg(birthday, testDate);
    const int64_t years = Tolvane::ageWithBirthday(born, testDay);
    if (StoredValueText::ageWithin(years))
        return {};
    // Each arg fills the lowest marker still open, so the calls must keep the order of %1 to %4.
    return QStringLiteral("The patient's birthday %1 makes them %2 years old at its test_date %3, older than anyone "
                          "has lived (%4).")
        .arg(birthday)
        .arg(years)
        .arg(testDate)
        .arg(ArchiveInfoValues::kOldestAge);
}

QString firstOf(std::initializer_list<QString> problems)
{
    // The caller's list is fully built before this loop starts, so every check in it has already
    // run. The order of the list only decides which problem is told.
    for (const QString& problem : problems) {
        if (!problem.isEmpty())
            return problem;
    }
    return {};
}

QString stagesProblem(const QVariantMap& info)
{
    const QVariantList stages = info.value(QStringLiteral("run_key")).toList();
    for (qsizetype index = 0; index < stages.size(); ++index) {
        // Stages are named from 1: the entry at index 0 is reported as "Stage 1's".
        const QString whose = QStringLiteral("Stage %1's").arg(index + 1);
        if (QString problem = numberProblem(stages[index].toMap(), kStageNumbers, whose); !problem.isEmpty())
            return problem;
    }
    return {};
}

// The resting reference's leads and the resting analysis' leads, named by place and by name.
QString analysesProblem(const QVariantMap& level, const QString& whose)
{
    const QVariantList reference =
        level.value(QStringLiteral("stresult")).toMap().value(QStringLiteral("stResults")).toList();
    // These leads come as a list without names, so the message gives their place, counted from 1.
    for (qsizetype index = 0; index < reference.size(); ++index) {
        const QString lead = QStringLiteral("%1 stresult lead %2's").arg(whose).arg(index + 1);
        if (QString problem = numberProblem(reference[index].toMap(), kReferenceLeadNumbers, lead); !problem.isEmpty())
            return problem;
    }
    const QVariantMap analysis = level.value(QStringLiteral("result")).toMap();
    // Here the leads are the keys of a map, so the message can name them. QVariantMap runs in
    // ascending key order, which settles which lead is reported first.
    for (auto lead = analysis.begin(); lead != analysis.end(); ++lead) {
        const QString named = QStringLiteral("%1 result %2's").arg(whose, lead.key());
        if (QString problem = numberProblem(lead.value().toMap(), kAnalysisLeadNumbers, named); !problem.isEmpty())
            return problem;
    }
    return {};
}

QString levelsProblem(const QVariantMap& info)
{
    for (const QString& key : TestArchivePlan::kLevelKeys) {
        const QVariantMap level = info.value(key).toMap();
        const QString whose = QStringLiteral("The pre-test level \"%1\"'s").arg(key);
        // The possessives chain up to a path, as in: The pre-test level "…"'s bp's sys is …. A
        // level that was not stored gives empty maps and so no problem.
        const QString problem = firstOf({numberProblem(level.value(QStringLiteral("bp")).toMap(), kPressureNumbers,
                                                       whose + QStringLiteral(" bp's")),
                                         analysesProblem(level, whose)});
        if (!problem.isEmpty())
            return problem;
    }
    return {};
}

QString eventsProblem(const QVariantMap& info)
{
    // Lists come before the single records, each in its table's order. A new kind of event needs
    // only a row in the table, not another loop.
    for (const RecordNumbers& list : kEventLists) {
        const QVariantList events = info.value(QString::fromLatin1(list.name)).toList();
        for (qsizetype index = 0; index < events.size(); ++index) {
            const QString whose = QStringLiteral("Its %1 %2's").arg(QString::fromLatin1(list.name)).arg(index + 1);
            if (QString problem = numberProblem(events[index].toMap(), list.limits, whose); !problem.isEmpty())
                return problem;
        }
    }
    for (const RecordNumbers& record : kRecords) {
        const QString key = QString::fromLatin1(record.name);
        const QString problem = numberProblem(info.value(key).toMap(), record.limits, QStringLiteral("Its %1's").arg(key));
        if (!problem.isEmpty())
            return problem;
    }
    return {};
}

} // namespace

QString ArchiveInfoValues::problemOf(const QVariantMap& info)
{
    const QVariantMap patient = info.value(QStringLiteral("patient_key")).toMap();
    const QString its = QStringLiteral("Its");
    const QString patients = QStringLiteral("The patient's");
    // All checks run even when the first finds something, so each must cope with values another
    // one refuses; ageProblem, for one, returns empty for unreadable dates. The list's order ranks
    // the messages: the test's own values, then the patient's, then stages, levels and events.
    return firstOf({numberProblem(info, kTestNumbers, its), dateProblem(info, QStringLiteral("test_date"), its),
                    numberProblem(patient, kPatientNumbers, patients),
                    dateProblem(patient, QStringLiteral("birthday"), patients), ageProblem(info, patient),
                    stagesProblem(info), levelsProblem(info), eventsProblem(info)});
}

} // namespace corvana
