/*
 * Decides whether the "info" record of a test archive can become a test, and works out how far its
 * recording files may unpack. The checks return an empty text when they find nothing, otherwise
 * the message of the first problem met. problemOf() has to pass first, because recordings() turns
 * the record's durations and sample rates into byte limits without checking them again.
 * recordedValuesProblem() comes after unpacking, since it reads the files from a folder. Nothing
 * is kept between calls: the tables below hold the keys and limits, and the phase prefixes and
 * base names from the header are joined to form file names.
 */
#include "app/records/TestArchivePlan.h"

#include "acquisition/decoder/AmplifierHeader.h"
#include "app/records/ArchiveInfoValues.h"
#include "app/records/NSSpeedObject.h"
#include "app/records/Patient.h"
#include "app/records/STBlock.h"
#include "app/records/StressTest.h"
#include "app/records/TestEndNote.h"
#include "ecgtools/util/EcgRecord.h"
#include "libs/stagora/ProtocolRules.h"

#include <QDir>
#include <QFile>
#include <QVariantList>
#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <limits>

namespace corvana {

namespace {

// The exercise has no entry in kPretestKeys: phaseSeconds() compares with this prefix and sums the
// stages instead of reading one level's duration.
const QString kRunning = QStringLiteral("running_");
// The archive's key of each pre-test phase's level.
const QHash<QString, QString> kPretestKeys{{QStringLiteral("deepbreathing_"), QStringLiteral("pretest_deep_key")},
                                           {QStringLiteral("warnup_"), QStringLiteral("pretest_warmup_key")}};
// The order matters: restingRateProblem() takes entry 0 as the resting level.
const std::array<QString, 3>& kLevelKeys = TestArchivePlan::kLevelKeys;
// The stage fields that must be finite and not below 0, apart from the mark for a stage that never
// began in "duration_real".
const std::array<const char*, 4> kStageDurations{"duration", "duration_real", "duration_space", "target_duration"};

// Planned and left-over time come from the protocol editor; the time a held stage ran on is
// held only with the whole exercise.
const std::array<const char*, 2> kPlannedDurations{"duration", "duration_space"};

// The texts of a record and the most characters each may have.
struct TextLimit
{
    const char* key;
    // Compared with QString::size(), which counts UTF-16 units, so a character outside the basic
    // plane counts as two. A text of exactly this length passes.
    int characters;
};
// "test_stop_reason" is not listed, because its limit comes from a function call and can't be part
// of a constexpr table; stopReasonProblem() checks it.
constexpr std::array<TextLimit, 9> kTextLimits{{{"test_protocol_name", ProtocolRules::kMaxNameLength},
                                                {"test_reason", StressTest::kMaxFreeTextLength},
                                                {"test_medical_history", StressTest::kMaxFreeTextLength},
                                                {"test_result", StressTest::kMaxFreeTextLength},
                                                {"test_conclusion", StressTest::kMaxFreeTextLength},
                                                {"test_med", StressTest::kMaxFreeTextLength},
                                                {"test_attending", StressTest::kMaxFreeTextLength},
                                                {"device_info", TestArchivePlan::kMaxDeviceTextLength},
                                                {"duck_type", Patient::kMaxTextLength}}};
constexpr std::array<TextLimit, 11> kPatientTextLimits{{{"firstname", Patient::kMaxNameLength},
                                                        {"lastname", Patient::kMaxNameLength},
                                                        {"identifier", Patient::kMaxNameLength},
                                                        {"internal_identifier", Patient::kMaxNameLength},
                                                        {"email", Patient::kMaxTextLength},
                                                        {"tel", Patient::kMaxTextLength},
                                                        {"address", Patient::kMaxTextLength},
                                                        {"department", Patient::kMaxTextLength},
                                                        {"technician", Patient::kMaxTextLength},
                                                        {"refMD", Patient::kMaxTextLength},
                                                        {"history", StressTest::kMaxFreeTextLength}}};
constexpr std::array<TextLimit, 2> kEventTextLimits{{{"note", StressTest::kMaxFreeTextLength},
                                                     {"sympton", StressTest::kMaxFreeTextLength}}};
constexpr std::array<TextLimit, 2> kStageTextLimits{{{"name", ProtocolRules::kMaxNameLength},
                                                     {"bgColor", ProtocolRules::kMaxNameLength}}};
constexpr std::array<TextLimit, 1> kLevelTextLimits{{{"posture", ProtocolRules::kMaxNameLength}}};
// The resting analysis' measurements as texts; its median beat ("template") is bounded by "info".
constexpr std::array<TextLimit, 20> kAnalysisTextLimits{
    {{"hr", Patient::kMaxTextLength},      {"pr", Patient::kMaxTextLength},       {"paxis", Patient::kMaxTextLength},
     {"pd", Patient::kMaxTextLength},      {"qrs", Patient::kMaxTextLength},      {"qrsaxis", Patient::kMaxTextLength},
     {"qt", Patient::kMaxTextLength},      {"qtc", Patient::kMaxTextLength},      {"qtcf", Patient::kMaxTextLength},
     {"qtdis", Patient::kMaxTextLength},   {"rr", Patient::kMaxTextLength},       {"rv1", Patient::kMaxTextLength},
     {"rv5", Patient::kMaxTextLength},     {"sv1", Patient::kMaxTextLength},      {"sv5", Patient::kMaxTextLength},
     {"taxis", Patient::kMaxTextLength},   {"maxkey", Patient::kMaxTextLength},   {"maxvalue", Patient::kMaxTextLength},
     {"minkey", Patient::kMaxTextLength},  {"minvalue", Patient::kMaxTextLength}}};
// Each list's name, and the keys of its records that hold a second of the exercise's time line.
struct EventList
{
    const char* name;
    // Slots a list does not fill stay null pointers, and secondsProblem() passes over them.
    std::array<const char*, 3> secondKeys;
};
// Both eventProblem() and eventSecondsProblem() walk this table, so a new kind of event needs a
// row here to have its count, its texts and its seconds checked. The name is the key in "info" and
// also appears in the messages.
constexpr std::array<EventList, 6> kEventLists{{{"bp_results", {"time"}},
                                                {"bp_events", {"time"}},
                                                {"spo2_events", {"time"}},
                                                {"st_evnets", {"start", "at_second", "stop"}},
                                                {"st_manual_events", {"time"}},
                                                {"st_top_events", {"second"}}}};
// Single records rather than lists; eventSecondsProblem() reads the key "second" of each.
constexpr std::array<const char*, 7> kSecondRecords{"max_hr_event",
                                                    "stResultMaximumSTDepression",
                                                    "stResultMaximumDeltaSTDepression",
                                                    "stResultMaximumSTElevation",
                                                    "stResultMaximumDeltaSTElevation",
                                                    "stResultDownSTSlope",
                                                    "stResultUpSTSlope"};
// The second of an extreme that was never found.
constexpr double kNoSecond = -1.0;

// Serves both as the step through a value file in valueProblem() and as its growth per second in
// bytesPerSecond(), so the two stay in agreement.
constexpr qint64 kValueBytes = 2;      // a heart rate or SpO2 second
constexpr qint64 kIndexEntryBytes = 8; // an ST block's offset and length
constexpr qint64 kMaxSamplesPerSecond = AmplifierHeader::kMaxSampleRate;

// A recording file of one 16-bit value a second, and the most each value may be.
struct ValueFile
{
    // Without the phase prefix, which recordedValuesProblem() puts in front.
    const char* baseName;
    const char* field;
    // The highest value still accepted; the lowest is 0 for both files.
    int highest;
};
constexpr std::array<ValueFile, 2> kValueFiles{{{"hr.dat", "heart rate", RecordedValues::kMaxHeartRate},
                                               {"spO2.dat", "SpO2", RecordedValues::kMaxSpO2}}};
const QString kDeviceFile = QStringLiteral("device.dat");

// The value under key when the dictionary has one that no duration (a 32-bit float) can hold:
// NaN, infinite, or beyond the float's range, which would turn infinite when stored.
std::optional<double> nonFinite(const QVariantMap& dictionary, const QString& key)
{
    const QVariant value = dictionary.value(key);
    const double number = value.toDouble();
    // A missing key is not a problem here and gives no value. The magnitude is compared so that
    // both signs are caught: 1e39 is finite as a double but beyond a float's largest value of
    // about 3.4e38, so it is returned as a problem.
    if (!value.isValid() || (std::isfinite(number) && std::abs(number) <= std::numeric_limits<float>::max()))
        return std::nullopt;
    return number;
}

// The first text of the dictionary longer than its limit, named as `whose` key.
template <std::size_t N>
QString textProblem(const QVariantMap& dictionary, const std::array<TextLimit, N>& limits, const QString& whose)
{
    for (const TextLimit& limit : limits) {
        // A missing key reads as an empty text of length 0 and passes, so optional texts need no
        // special case.
        const qsizetype length = dictionary.value(QString::fromLatin1(limit.key)).toString().size();
        if (length > limit.characters)
            return QStringLiteral("%1 %2 has %3 characters, more than the %4 allowed.")
                .arg(whose, QString::fromLatin1(limit.key))
                .arg(length)
                .arg(limit.characters);
    }
    return {};
}

// Stage times run from 0; only the recorded seconds may say the stage never began.
QString negativeStageTime(const QVariantMap& stage, qsizetype index)
{
    for (const char* key : kStageDurations) {
        const double value = stage.value(QString::fromLatin1(key)).toDouble();
        // The exact comparison works because -1 has an exact floating-point form. A
        // "duration_real" of -1 passes while -0.5 is refused, and a "duration" of -1 is refused as
        // well.
        const bool notBegun = value == TestArchivePlan::kStageNotBegun && qstrcmp(key, "duration_real") == 0;
        if (value < 0.0 && !notBegun)
            return QStringLiteral("Stage %1 has a %2 of %3 seconds, below 0.").arg(index + 1).arg(key).arg(value);
    }
    return {};
}

// The clinician's reason and the lines the program adds to it.
QString stopReasonProblem(const QVariantMap& info)
{
    // A table of one entry built on each call, so that the computed limit can go through the same
    // textProblem() as the constant ones.
    const std::array<TextLimit, 1> limit{{{"test_stop_reason", int(TestArchivePlan::maxStopReasonLength())}}};
    return textProblem(info, limit, QStringLiteral("Its"));
}

// Checks the number of stages before looking into them, which bounds the loop. Within a stage,
// finite values come first: a NaN compares false with everything and would slip through the range
// checks that follow. Messages count stages from 1.
QString stageProblem(const QVariantList& stages)
{
    if (stages.size() > ProtocolRules::kMaxStageCount)
        return QStringLiteral("It has %1 stages, more than the %2 a protocol can have.")
            .arg(stages.size())
            .arg(ProtocolRules::kMaxStageCount);
    for (qsizetype index = 0; index < stages.size(); ++index) {
        const QVariantMap stage = stages[index].toMap();
        for (const char* key : kStageDurations) {
            if (const auto value = nonFinite(stage, QString::fromLatin1(key)))
                return QStringLiteral("Stage %1 has a %2 of %3 seconds.").arg(index + 1).arg(key).arg(*value);
        }
        // "duration_real" has no limit per stage, as a held stage may run past its plan;
        // exerciseProblem() bounds the sum of the recorded seconds instead.
        for (const char* key : kPlannedDurations) {
            const double value = stage.value(QString::fromLatin1(key)).toDouble();
            if (value > ProtocolRules::kMaxStageSeconds)
                return QStringLiteral("Stage %1 has a %2 of %3 seconds, longer than the %4 seconds a stage can last.")
                    .arg(index + 1)
                    .arg(key)
                    .arg(value)
                    .arg(ProtocolRules::kMaxStageSeconds);
        }
        // Both texts are built before the loop starts; their order decides that a negative time is
        // reported ahead of a text that is too long.
        for (const QString& problem :
             {negativeStageTime(stage, index), textProblem(stage, kStageTextLimits, QStringLiteral("Stage %1's").arg(index + 1))}) {
            if (!problem.isEmpty())
                return problem;
        }
    }
    return {};
}

// A rate the amplifier gives, or none for a level that holds no ECG.
QString rateProblem(const QVariantMap& level, const QString& key)
{
    const double rate = level.value(QStringLiteral("rate")).toDouble();
    const bool hasECG = !level.value(QStringLiteral("ecg")).toByteArray().isEmpty();
    // A level missing from the record reads as rate 0 without ECG and passes here. With ECG
    // present, a rate of 0 goes on and is refused below as fewer than the amplifier's lowest.
    if (rate == 0.0 && !hasECG)
        return {};
    const QString stated = QStringLiteral("The pre-test level \"%1\" states %2 samples a second").arg(key).arg(rate);
    // Written as a negated "at most" so that a NaN rate is refused too; a plain "greater than"
    // would be false for NaN and let it through.
    if (!(rate <= double(kMaxSamplesPerSecond)))
        return QStringLiteral("%1, more than the %2 an amplifier gives.").arg(stated).arg(kMaxSamplesPerSecond);
    // Negative rates end up here as well.
    if (rate < AmplifierHeader::kMinSampleRate)
        return QStringLiteral("%1, fewer than the %2 an amplifier gives.").arg(stated).arg(AmplifierHeader::kMinSampleRate);
    return {};
}

// The resting ECG is recorded before any exercise, and its seconds count only with its rate.
QString restingRateProblem(const QVariantMap& info)
{
    // Runs after the loop in pretestProblem(), so the duration is already known to be finite and
    // not below 0, and a rate other than 0 to lie within the amplifier's range.
    const QVariantMap level = info.value(kLevelKeys[0]).toMap();
    const double seconds = level.value(QStringLiteral("duration")).toDouble();
    // Closes the case rateProblem() lets pass: a resting level of 10 seconds with rate 0 and no
    // ECG is refused here, while the same values in the deep-breathing or warm-up level are
    // accepted.
    if (seconds <= 0.0 || level.value(QStringLiteral("rate")).toDouble() != 0.0)
        return {};
    return QStringLiteral("The pre-test level \"%1\" lasted %2 seconds with a rate of 0: a resting ECG is always "
                          "recorded with its rate.")
        .arg(kLevelKeys[0])
        .arg(seconds);
}

// The level's own texts and those of each lead of its resting analysis.
QString levelTextProblem(const QVariantMap& level, const QString& key)
{
    const QString whose = QStringLiteral("The pre-test level \"%1\"'s").arg(key);
    if (QString problem = textProblem(level, kLevelTextLimits, whose); !problem.isEmpty())
        return problem;
    // The analysis is a dictionary of dictionaries, keyed by lead; the lead's key goes into the
    // message so that the text can be found.
    const QVariantMap analysis = level.value(QStringLiteral("result")).toMap();
    for (auto lead = analysis.begin(); lead != analysis.end(); ++lead) {
        const QString named = QStringLiteral("%1 result %2's").arg(whose, lead.key());
        if (QString problem = textProblem(lead.value().toMap(), kAnalysisTextLimits, named); !problem.isEmpty())
            return problem;
    }
    return {};
}

// Goes through the three levels in the order of kLevelKeys. A level the record lacks reads as an
// empty dictionary, with duration 0, rate 0 and no ECG, and passes every check. The finite check
// has to come before the two range checks, which a NaN would pass.
QString pretestProblem(const QVariantMap& info)
{
    for (const QString& key : kLevelKeys) {
        const QVariantMap level = info.value(key).toMap();
        if (const auto value = nonFinite(level, QStringLiteral("duration")))
            return QStringLiteral("The pre-test level \"%1\" has a duration of %2 seconds.").arg(key).arg(*value);
        const double seconds = level.value(QStringLiteral("duration")).toDouble();
        if (seconds < 0.0)
            return QStringLiteral("The pre-test level \"%1\" has a duration of %2 seconds, below 0.").arg(key).arg(seconds);
        if (seconds > ProtocolRules::kMaxStageSeconds)
            return QStringLiteral("The pre-test level \"%1\" has a duration of %2 seconds, longer than the %3 seconds "
                                  "a phase can last.")
                .arg(key)
                .arg(seconds)
                .arg(ProtocolRules::kMaxStageSeconds);
        for (const QString& problem : {rateProblem(level, key), levelTextProblem(level, key)}) {
            if (!problem.isEmpty())
                return problem;
        }
    }
    return restingRateProblem(info);
}

QString eventProblem(const QVariantMap& info)
{
    for (const EventList& list : kEventLists) {
        const QString key = QString::fromLatin1(list.name);
        const QVariantList events = info.value(key).toList();
        // Refusing a long list first keeps the text checks to at most kMaxEventsPerKind records:
        // 1000 events pass, 1001 do not.
        if (events.size() > TestArchivePlan::kMaxEventsPerKind)
            return QStringLiteral("It has %1 %2, more than the %3 allowed.")
                .arg(events.size())
                .arg(key)
                .arg(TestArchivePlan::kMaxEventsPerKind);
        for (qsizetype index = 0; index < events.size(); ++index) {
            const QString problem =
                textProblem(events[index].toMap(), kEventTextLimits, QStringLiteral("Its %1 %2's").arg(key).arg(index + 1));
            if (!problem.isEmpty())
                return problem;
        }
    }
    return {};
}

// A second that is no number, or lies before the exercise or past what its recording can reach:
// every page placing the record would show it at a time the test never had.
QString secondsProblem(const QVariantMap& record, const std::array<const char*, 3>& keys, double exerciseSeconds,
                       const QString& whose)
{
    // The same slack that recordings() gives the files, so an event in the last recorded moments
    // is accepted although the stages counted slightly fewer seconds. With an exercise of 0
    // seconds the reach is still kSlackSeconds.
    const double reach = exerciseSeconds * TestArchivePlan::kSlackFactor + TestArchivePlan::kSlackSeconds;
    for (const char* key : keys) {
        // An unfilled slot gives an invalid value, the same as a key the record lacks, and neither
        // is a problem.
        const QVariant value = key ? record.value(QString::fromLatin1(key)) : QVariant();
        const double second = value.toDouble();
        // The negated range refuses NaN, for which both comparisons are false. The lower bound is
        // kNoSecond rather than 0, so that an extreme that was not found passes with its -1.
        if (value.isValid() && !(second >= kNoSecond && second <= reach))
            return QStringLiteral("%1 %2 is %3, not a second of its %4 seconds of exercise.")
                .arg(whose, QString::fromLatin1(key), value.toString())
                .arg(exerciseSeconds);
    }
    return {};
}

QString eventSecondsProblem(const QVariantMap& info, double exerciseSeconds)
{
    for (const EventList& list : kEventLists) {
        const QVariantList events = info.value(QString::fromLatin1(list.name)).toList();
        for (qsizetype index = 0; index < events.size(); ++index) {
            const QString problem = secondsProblem(events[index].toMap(), list.secondKeys, exerciseSeconds,
                                                   QStringLiteral("Its %1 %2's").arg(list.name).arg(index + 1));
            if (!problem.isEmpty())
                return problem;
        }
    }
    // Passing {"second"} fills the first of the three slots and leaves the other two null.
    for (const char* record : kSecondRecords) {
        const QString problem = secondsProblem(info.value(QString::fromLatin1(record)).toMap(), {"second"},
                                               exerciseSeconds, QStringLiteral("Its %1's").arg(record));
        if (!problem.isEmpty())
            return problem;
    }
    return {};
}

// The limit itself is accepted: 7200 seconds pass, 7200.5 do not.
QString exerciseProblem(double exerciseSeconds)
{
    if (exerciseSeconds <= TestArchivePlan::kLongestPhaseSeconds)
        return {};
    return QStringLiteral("Its exercise lasted %1 seconds, longer than the %2 seconds a test is recorded.")
        .arg(exerciseSeconds)
        .arg(TestArchivePlan::kLongestPhaseSeconds);
}

// Where the saved recording ends, when it ended early, is a whole second of the exercise.
QString recordedUntilProblem(const QVariantMap& info, double exerciseSeconds)
{
    const QVariant until = info.value(QStringLiteral("recorded_until"));
    // A record without the key is accepted: the recording then did not end early.
    if (!until.isValid())
        return {};
    bool number = false;
    const qlonglong seconds = until.toLongLong(&number);
    // The conversion flag refuses a text that is no number, which would otherwise read as 0 and
    // pass. With 600.5 seconds of exercise, 600 is accepted and 601 refused.
    if (number && seconds >= 0 && double(seconds) <= exerciseSeconds)
        return {};
    return QStringLiteral("Its recording ends at %1, outside its %2 seconds of exercise.")
        .arg(until.toString())
        .arg(exerciseSeconds);
}

// The bytes of an unpacked recording file; none when the archive had none.
QByteArray contentOf(const QString& folder, const QString& name)
{
    QFile file(QDir(folder).filePath(name));
    // A file that is absent or can't be opened gives no bytes, so the loops over its records do
    // not run and no problem is reported for it.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QString deviceProblem(const QString& name, const QByteArray& bytes)
{
    const qsizetype recordBytes = qsizetype(NSSpeedObject::objectSize());
    const auto* data = reinterpret_cast<const uint8_t*>(bytes.constData());
    // The file holds one record a second, so the offset divided by the record size is the second,
    // counted from 0. The condition stops before an incomplete record at the end, which is not
    // read.
    for (qsizetype at = 0; at + recordBytes <= bytes.size(); at += recordBytes) {
        const NSSpeedObject values = *NSSpeedObject::initWithData(data + at, std::size_t(recordBytes));
        // The field describes itself with its name, unit and highest value, and its "value" is a
        // pointer to a member, through which the message reads the refused number out of this
        // record.
        if (const std::optional<NSSpeedObject::Field> field = values.unreportedField())
            return QStringLiteral("Its %1 holds at second %2 a %3 of %4 %5, not one a device reports (%6 to %7).")
                .arg(name)
                .arg(at / recordBytes)
                .arg(QString::fromLatin1(field->name))
                .arg(double(values.*field->value))
                .arg(QString::fromLatin1(field->unit))
                .arg(double(NSSpeedObject::kNotReported))
                .arg(double(field->highest));
    }
    return {};
}

QString valueProblem(const QString& name, const QByteArray& bytes, const ValueFile& file)
{
    for (qsizetype at = 0; at + kValueBytes <= bytes.size(); at += kValueBytes) {
        // Read as signed 16 bits, low byte first whatever the platform's own order. Two bytes of
        // 0xFF give -1 and are refused by the lower bound. At offset 120 the message names second
        // 60.
        const int value = qFromLittleEndian<int16_t>(bytes.constData() + at);
        if (value < 0 || value > file.highest)
            return QStringLiteral("Its %1 holds at second %2 a %3 of %4, outside 0 to %5.")
                .arg(name)
                .arg(at / kValueBytes)
                .arg(QString::fromLatin1(file.field))
                .arg(value)
                .arg(file.highest);
    }
    return {};
}

} // namespace

// Expects the files under their archive names in the folder, such as "running_hr.dat". It reads
// the device, heart rate and SpO2 files of the three phases; the ECG and ST files are not examined
// here.
QString TestArchivePlan::recordedValuesProblem(const QString& folder)
{
    for (const QString& prefix : kPrefixes) {
        const QString device = prefix + kDeviceFile;
        if (QString problem = deviceProblem(device, contentOf(folder, device)); !problem.isEmpty())
            return problem;
        for (const ValueFile& file : kValueFiles) {
            const QString name = prefix + QString::fromLatin1(file.baseName);
            if (QString problem = valueProblem(name, contentOf(folder, name), file); !problem.isEmpty())
                return problem;
        }
    }
    return {};
}

// Lists the 18 recording names, three prefixes times six base names, as skipped. "info" is then
// the one entry with a size, so the total equals its limit.
ZipArchive::Limits TestArchivePlan::infoOnly()
{
    ZipArchive::Limits limits;
    limits.entryBytes.insert(kInfo, kMaxInfoBytes);
    for (const QString& prefix : kPrefixes) {
        for (const QString& base : kBaseNames)
            limits.skipped.insert(prefix + base);
    }
    limits.totalBytes = kMaxInfoBytes;
    return limits;
}

ZipArchive::Limits TestArchivePlan::anyTest()
{
    ZipArchive::Limits limits = infoOnly();
    // No durations are known yet from which to derive sizes, so the recordings get the largest
    // number there is as their own limit. std::as_const keeps the loop from detaching the shared
    // set.
    for (const QString& name : std::as_const(limits.skipped))
        limits.entryBytes.insert(name, std::numeric_limits<qint64>::max());
    // Has to follow the loop, which takes the names from this set; a name left in it would stay
    // packed.
    limits.skipped.clear();
    // The allowance comes on top of the ratio: 10 KiB packed may become 200 times that, 2000 KiB,
    // plus 1024 KiB, so 3024 KiB.
    limits.maxRatio = kMaxUnpackRatio;
    limits.ratioAllowanceBytes = kUnpackAllowanceBytes;
    return limits;
}

QString TestArchivePlan::problemOf(const QVariantMap& info)
{
    const QVariantMap patient = info.value(QStringLiteral("patient_key")).toMap();
    // A missing "patient_key" and an empty one look the same here, and both are refused before
    // anything else is checked.
    if (patient.isEmpty())
        return QStringLiteral("It holds no patient.");
    // The list is filled completely before the loop looks at it, so every check runs even when an
    // earlier one found a problem, and each has to cope with a record the others would refuse. The
    // order decides which message is given. Dereferencing phaseSeconds() is valid for kRunning,
    // because that branch returns a number even for a record without stages.
    for (const QString& problem : {textProblem(patient, kPatientTextLimits, QStringLiteral("The patient's")),
                                   stageProblem(info.value(QStringLiteral("run_key")).toList()), pretestProblem(info),
                                   textProblem(info, kTextLimits, QStringLiteral("Its")), stopReasonProblem(info),
                                   eventProblem(info),
                                   exerciseProblem(*phaseSeconds(info, kRunning)),
                                   recordedUntilProblem(info, *phaseSeconds(info, kRunning)),
                                   eventSecondsProblem(info, *phaseSeconds(info, kRunning)),
                                   ArchiveInfoValues::problemOf(info)}) {
        if (!problem.isEmpty())
            return problem;
    }
    return {};
}

qsizetype TestArchivePlan::maxStopReasonLength()
{
    // The notes are measured for the longest exercise that is accepted, so the limit holds for a
    // test of any shorter length.
    return StressTest::kMaxFreeTextLength + TestEndNote::longestAdded(float(kLongestPhaseSeconds));
}

ZipArchive::Limits TestArchivePlan::recordings(const QVariantMap& info)
{
    ZipArchive::Limits limits;
    limits.skipped.insert(kInfo);
    // Starts at 0 and grows with the limit of each file below, so the total is exactly the sum of
    // what the phases may hold.
    limits.totalBytes = 0;
    limits.maxRatio = kMaxUnpackRatio;
    limits.ratioAllowanceBytes = kUnpackAllowanceBytes;
    // One rate for the files of all phases, the highest any level states.
    const qint64 rate = samplesPerSecond(info);
    for (const QString& prefix : kPrefixes) {
        const std::optional<double> seconds = phaseSeconds(info, prefix);
        // The cap comes after the slack, so no phase is given more than 7200 seconds however long
        // it states it lasted.
        const double allowed =
            seconds ? std::min(*seconds * kSlackFactor + kSlackSeconds, kLongestPhaseSeconds) : 0.0;
        for (const QString& base : kBaseNames) {
            // Tests whether the phase exists, not whether it lasted: an exercise of 0 seconds has
            // a value and its files still get the room of the slack seconds, while a pre-test
            // phase of 0 seconds has none and its files are skipped.
            if (!seconds) {
                limits.skipped.insert(prefix + base);
                continue;
            }
            // A started second counts as a whole one. When the allowed time comes to 90.2 seconds,
            // 91 are taken, which gives "hr.dat" 182 bytes and "STIndex.dat" 728.
            const qint64 bytes = qint64(std::ceil(allowed)) * bytesPerSecond(base, rate);
            limits.entryBytes.insert(prefix + base, bytes);
            limits.totalBytes += bytes;
        }
    }
    return limits;
}

std::optional<double> TestArchivePlan::phaseSeconds(const QVariantMap& info, const QString& prefix)
{
    if (prefix == kRunning) {
        double seconds = 0.0;
        // The mark of a stage that never began must not shorten the sum: stages of 180, 175.5 and
        // -1 seconds give 355.5. Without stages the sum is 0, not an empty result.
        for (const QVariant& stage : info.value(QStringLiteral("run_key")).toList())
            seconds += std::max(0.0, stage.toMap().value(QStringLiteral("duration_real")).toDouble());
        return seconds;
    }
    // Only a pre-test phase that ran has its files in an archive.
    const double seconds = info.value(kPretestKeys.value(prefix)).toMap().value(QStringLiteral("duration")).toDouble();
    // A duration of 0 counts as a phase that did not run, which makes recordings() leave its files
    // packed.
    return seconds > 0.0 ? std::optional(seconds) : std::nullopt;
}

qint64 TestArchivePlan::samplesPerSecond(const QVariantMap& info)
{
    // The largest rate is taken so that no file recorded at a higher rate is cut short: 500, 0 and
    // 1000 give 1000. When no level states one, the amplifier's highest stands in, since a rate of
    // 0 would leave the ECG files no room at all.
    double highest = 0.0;
    for (const QString& key : kLevelKeys)
        highest = std::max(highest, info.value(key).toMap().value(QStringLiteral("rate")).toDouble());
    // problemOf() refused a rate above the amplifier's.
    return highest > 0.0 ? qint64(std::ceil(highest)) : kMaxSamplesPerSecond;
}

// The ECG and ST content files grow with the sample rate, the others by a fixed size. For ST
// content the rate counts once per lead at two bytes a sample: at 500 samples a second, a lead
// adds 1000 bytes and its header to the block's lengths.
qint64 TestArchivePlan::bytesPerSecond(const QString& baseName, qint64 samplesPerSecond)
{
    // One ECG record is stored for each sample.
    if (baseName == QStringLiteral("ecg.dat"))
        return qint64(EcgRecord::kBytes) * samplesPerSecond;
    if (baseName == QStringLiteral("device.dat"))
        return qint64(NSSpeedObject::objectSize());
    // A template spans at most a second of samples per lead.
    if (baseName == QStringLiteral("STContent.dat"))
        return qint64(STBlock::kLengthsBytes)
            + qint64(STSecond::kLeads) * (qint64(STBlock::kBlobHeaderBytes) + 2 * samplesPerSecond);
    if (baseName == QStringLiteral("STIndex.dat"))
        return kIndexEntryBytes;
    // Meant for "hr.dat" and "spO2.dat", but reached by any name not matched above: a new base
    // name with larger records needs its own branch, or its files are held to 2 bytes a second.
    return kValueBytes;
}

} // namespace corvana
