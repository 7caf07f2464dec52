/*
 * Checks that importing a test archive holds it to what a test can really contain, and that a
 * refused import leaves nothing behind. Each case builds an "info" property list, packs it with
 * recording files through writeArchive() and runs the import on the result. Limits are tried from
 * both sides where it matters: the largest allowed size comes in and one byte more is refused.
 * expectRefused() compares folder contents and record counts before and after, so the archive must
 * be written before it is called. A table of BadInfo rows covers the faulty "info" values, and the
 * last case makes the saving itself fail.
 */
#include "app/records/StressImportExportObject.h"

#include "acquisition/decoder/AmplifierHeader.h"
#include "app/records/TestArchivePlan.h"
#include "ecgtools/util/EcgRecord.h"
#include "libs/stagora/ProtocolRules.h"
#include "platform/plist/PropertyList.h"
#include "tests/app/records/ArchiveTestSupport.h"
#include "tests/app/records/RecordsTestSupport.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QSqlDatabase>
#include <QSqlQuery>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <ostream>

namespace corvana {
namespace {

using test::writeArchive;

// An "info" a test can be built from: a new patient and stages that recorded `seconds` each.
QVariantMap infoWithStages(std::initializer_list<double> seconds)
{
    // Each stage is planned for 180 s, and the given seconds go into "duration_real", the value
    // from which the size limits of the exercise recordings are worked out.
    QVariantList stages;
    for (double second : seconds)
        stages.append(QVariantMap{{"name", "Stress"}, {"duration", 180.0}, {"duration_real", second}});
    // The patient entry has to be there and filled: without it the import stops at "no patient"
    // before it reaches the part a case is about.
    return {{"test_protocol_name", "Bruce"},
            {"patient_key", QVariantMap{{"lastname", "Imported"}, {"gender", 1}}},
            {"run_key", stages},
            {"st_evnets", QVariantList{QVariantMap{{"start", 4.0}}}}};
}

// One recorded second of heart rate: 72 /min.
const QByteArray kHeartRateSecond("\x48\x00", 2);

// Bytes that do not pack: a recorded signal's noise.
QByteArray noise(qint64 bytes)
{
    QByteArray made(bytes, Qt::Uninitialized);
    // A xorshift generator with a fixed start, so each run gets the same bytes. The start must not
    // be 0, as shifting and xoring would then give 0 for ever. Noise hardly shrinks when packed,
    // which keeps the unpack ratio out of cases that are about size.
    uint64_t x = 0x9E3779B97F4A7C15ull;
    for (char& byte : made) {
        x ^= x << 13;
        x ^= x >> 7;
        x ^= x << 17;
        byte = char(x >> 56);
    }
    return made;
}

// The bytes a phase's recording file may hold for `seconds` recorded at `bytesPerSecond`.
qint64 allowedBytes(double seconds, qint64 bytesPerSecond)
{
    // Rounds up to whole seconds before multiplying, so the limit is always a whole number of
    // recorded seconds and matches the plan's own figure to the byte.
    return qint64(std::ceil(seconds * TestArchivePlan::kSlackFactor + TestArchivePlan::kSlackSeconds)) * bytesPerSecond;
}

class HostileArchive : public test::Records
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(Records::SetUp());
        patient_ = readyPatient();
        // Saved, so that every count starts from one stored patient and an extra one from an
        // import would stand out.
        ASSERT_TRUE(patient_->save());
    }
    void TearDown() override
    {
        // Message boxes an import may have opened are closed before the base class takes the store
        // down. topLevelWidgets() returns a list of its own, so closing a box does not disturb the
        // loop.
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (qobject_cast<QMessageBox*>(widget))
                widget->close();
        }
        Records::TearDown();
    }

    QString archive() const { return docs.filePath("Hostile.trevan"); }
    QStringList leftovers() const { return test::importLeftovers(docs.path()); }
    static qsizetype count(const QString& entity)
    {
        // A fetch that fails counts as 0, the same as an entity without records.
        return RecordStore::shared().fetch(entity).value_or(QList<StoredObject*>()).size();
    }
    // Refused with a reason, and not a file or record more than before.
    void expectRefused(const QString& reasonText)
    {
        // Taken after the archive was written, so the archive itself is on the list both times and
        // only what the import adds makes a difference.
        const QStringList before = leftovers();
        const qsizetype tests = count(StressTest::kEntity);
        const qsizetype patients = count(Patient::kEntity);
        QString error;
        EXPECT_EQ(StressImportExportObject::importStressTestFromFile(archive(), &error), nullptr);
        // Only a part of the message is compared, enough to tell that the archive was refused for
        // the expected reason and not for another one.
        EXPECT_TRUE(error.contains(reasonText)) << error.toStdString();
        EXPECT_EQ(leftovers(), before);
        EXPECT_EQ(count(StressTest::kEntity), tests);
        EXPECT_EQ(count(Patient::kEntity), patients);
    }

    Patient* patient_ = nullptr;
};

TEST_F(HostileArchive, EachRecordingIsHeldToWhatItsPhaseCanHaveRecorded)
{
    // The stage with -1 recorded seconds counts as nothing instead of shortening the phase: 60 +
    // 30 = 90.
    const QVariantMap info = infoWithStages({60, 30, -1});
    EXPECT_EQ(TestArchivePlan::phaseSeconds(info, "running_"), 90.0);
    const ZipArchive::Limits limits = TestArchivePlan::recordings(info);
    const qint64 seconds = qint64(std::ceil(90 * TestArchivePlan::kSlackFactor + TestArchivePlan::kSlackSeconds));
    // Heart rate takes 2 bytes a second and the device file 16. The record states no sample rate,
    // so the ECG is reckoned at the highest one: 16 x 2000 = 32000 bytes a second.
    EXPECT_EQ(limits.entryBytes.value("running_hr.dat"), seconds * 2);
    EXPECT_EQ(limits.entryBytes.value("running_device.dat"), seconds * 16);
    EXPECT_EQ(limits.entryBytes.value("running_ecg.dat"), seconds * 16 * 2000) << "16-byte records at 2000 Hz";
    // The limit for the whole archive must be the sum of the limits of its files, no more, so that
    // no room is left for files without a limit of their own.
    qint64 total = 0;
    for (const qint64 bytes : limits.entryBytes)
        total += bytes;
    EXPECT_EQ(limits.totalBytes, total);
    EXPECT_TRUE(limits.skipped.contains("info"));
    EXPECT_TRUE(limits.skipped.contains("deepbreathing_ecg.dat")) << "no deep-breathing level in the record";
    EXPECT_TRUE(limits.skipped.contains("warnup_hr.dat"));

    // A stated duration beyond any test is held to the longest phase.
    const qint64 longest = TestArchivePlan::recordings(infoWithStages({1e30})).entryBytes.value("running_hr.dat");
    // No slack is added on top of the longest phase. 1e30 must be cut down before it becomes a
    // whole number, as it does not fit into 64 bits.
    EXPECT_EQ(longest, qint64(TestArchivePlan::kLongestPhaseSeconds) * 2);
}

TEST_F(HostileArchive, ARecordingLargerThanItsDurationsAllowIsRefused)
{
    // Ten recorded seconds with their slack, of 16-byte records at the amplifier's highest rate.
    const QVariantMap info = infoWithStages({10});
    // The record states no rate, so the highest rate applies. One byte above this size must be
    // refused, and exactly this size must come in below.
    const qint64 allowed = allowedBytes(10, 16 * 2000);
    writeArchive(archive(), {{"info", PropertyList::toXml(info)}, {"running_ecg.dat", noise(allowed + 1)}});
    expectRefused("running_ecg.dat");

    QFile::remove(archive());
    writeArchive(archive(), {{"info", PropertyList::toXml(info)}, {"running_ecg.dat", noise(allowed)}});
    QString error;
    StressTest* imported = StressImportExportObject::importStressTestFromFile(archive(), &error);
    ASSERT_NE(imported, nullptr) << error.toStdString();
    // The full size shows that the file at the limit was unpacked whole and not cut.
    EXPECT_EQ(QFileInfo(docs.filePath(imported->folder() + "/running_ecg.dat")).size(), allowed);
}

TEST_F(HostileArchive, FilesOfAPhaseTheRecordDoesNotHaveStayPacked)
{
    // The record has exercise stages only. The other two files belong to phases it does not
    // mention, so they are left out without the import being refused.
    writeArchive(archive(), {{"info", PropertyList::toXml(infoWithStages({10}))},
                             {"running_hr.dat", kHeartRateSecond.repeated(2)},
                             {"deepbreathing_ecg.dat", QByteArray(4096, 'x')},
                             {"warnup_hr.dat", kHeartRateSecond}});
    QString error;
    StressTest* imported = StressImportExportObject::importStressTestFromFile(archive(), &error);
    ASSERT_NE(imported, nullptr) << error.toStdString();
    EXPECT_EQ(QDir(docs.filePath(imported->folder())).entryList(QDir::Files), QStringList{"running_hr.dat"});
    EXPECT_TRUE(QDir(docs.filePath("Import")).isEmpty());
}

TEST_F(HostileArchive, ARecordingThatUnpacksFarBeyondItsPackedSizeIsRefused)
{
    // Within what an hour of exercise may hold, but packed a thousandfold: a zip bomb.
    const QVariantMap info = infoWithStages({1800, 1800});
    // 64 MiB is 67,108,864 bytes. An hour of ECG at 32000 bytes a second is 115,200,000 even
    // without slack, so the size limit alone would let this file in.
    const QByteArray flat(64 * 1024 * 1024, '\0');
    ASSERT_LT(qint64(flat.size()), TestArchivePlan::recordings(info).entryBytes.value("running_ecg.dat"));
    writeArchive(archive(), {{"info", PropertyList::toXml(info)}, {"running_ecg.dat", flat}});
    // Makes sure that the zeros packed tightly enough to break the ratio; otherwise the refusal
    // below would prove nothing about it.
    ASSERT_LT(QFileInfo(archive()).size() * TestArchivePlan::kMaxUnpackRatio, flat.size());
    expectRefused("packed bytes allow");
}

TEST_F(HostileArchive, TheECGIsHeldToTheSampleRateTheRecordStates)
{
    constexpr int kRate = 500;
    // The stated rate must lie below the highest one, or the case could not tell whether the limit
    // follows the record or the amplifier.
    static_assert(kRate < AmplifierHeader::kMaxSampleRate);
    QVariantMap info = infoWithStages({10});
    info.insert("pretest_static_key", QVariantMap{{"duration", 10.0}, {"rate", double(kRate)}});
    // At 500 Hz a second takes a quarter of the bytes it takes at 2000 Hz, so this file plus one
    // byte would pass if the stated rate were ignored.
    const qint64 allowed = allowedBytes(10, qint64(EcgRecord::kBytes) * kRate);
    writeArchive(archive(), {{"info", PropertyList::toXml(info)}, {"running_ecg.dat", noise(allowed + 1)}});
    expectRefused("running_ecg.dat");

    QFile::remove(archive());
    writeArchive(archive(), {{"info", PropertyList::toXml(info)}, {"running_ecg.dat", noise(allowed)}});
    QString error;
    ASSERT_NE(StressImportExportObject::importStressTestFromFile(archive(), &error), nullptr) << error.toStdString();
}

// A protocol of the most stages, a stage of the longest planned time and texts as long as
// their editors take them: a test made here, so it comes in.
TEST_F(HostileArchive, TheLongestTestAProtocolAllowsIsImported)
{
    // Only the first stage has recorded seconds, and it has the longest a phase may last. The
    // exercise as a whole is thus exactly at its limit, while each stage is at its own limit for
    // planned and left-over time.
    QVariantList stages;
    for (int i = 0; i < ProtocolRules::kMaxStageCount; ++i)
        stages.append(QVariantMap{{"name", "Stress"},
                                  {"duration", double(ProtocolRules::kMaxStageSeconds)},
                                  {"duration_space", double(ProtocolRules::kMaxStageSeconds)},
                                  {"duration_real", i == 0 ? TestArchivePlan::kLongestPhaseSeconds : 0.0}});
    QVariantMap info = infoWithStages({});
    info.insert("run_key", stages);
    info.insert("test_protocol_name", QString(ProtocolRules::kMaxNameLength, u'P'));
    info.insert("test_stop_reason", QString(StressTest::kMaxFreeTextLength, u'S'));
    info.insert("pretest_static_key",
                QVariantMap{{"duration", double(ProtocolRules::kMaxStageSeconds)}, {"rate", 500.0}});
    writeArchive(archive(), {{"info", PropertyList::toXml(info)}, {"running_hr.dat", kHeartRateSecond}});
    QString error;
    StressTest* imported = StressImportExportObject::importStressTestFromFile(archive(), &error);
    ASSERT_NE(imported, nullptr) << error.toStdString();
    // Values at the limit must arrive complete: neither stages nor characters may be dropped to
    // make them fit.
    EXPECT_EQ(imported->myLevels().size(), ProtocolRules::kMaxStageCount);
    EXPECT_EQ(imported->stopReason().size(), StressTest::kMaxFreeTextLength);
}

struct BadInfo
{
    // Used as the test's name through the function at the end of the table, so it must be unique
    // and hold only letters, digits and underscores.
    const char* label;
    QVariantMap info;
    // A part of the expected message. It names the stage or key at fault, so a row cannot pass by
    // being refused for something else.
    QString reason;
};

// GoogleTest finds this by the argument's type, so it has to stay in the namespace of BadInfo. A
// failing row is then shown by its label instead of the raw bytes of the struct.
void PrintTo(const BadInfo& bad, std::ostream* out)
{
    *out << bad.label;
}

class RefusedInfo : public HostileArchive, public ::testing::WithParamInterface<BadInfo>
{
};

TEST_P(RefusedInfo, GivesNoTestAndAClearReason)
{
    // The recording is the same sound one-second file in every row, so "info" alone decides the
    // outcome.
    writeArchive(archive(), {{"info", PropertyList::toXml(GetParam().info)}, {"running_hr.dat", kHeartRateSecond}});
    expectRefused(GetParam().reason);
}

// Changes one value of the second of two stages. The messages count stages from 1, so the rows
// expect "Stage 2", and the sound first stage shows that the check goes beyond the first.
QVariantMap withStage(const char* key, double value)
{
    QVariantMap info = infoWithStages({10, 20});
    QVariantList stages = info.value("run_key").toList();
    QVariantMap second = stages[1].toMap();
    second.insert(key, value);
    // toList() and toMap() return copies, so the changed stage has to be put back into the list
    // and the list into the info; otherwise the archive would hold the sound values.
    stages[1] = second;
    info.insert("run_key", stages);
    return info;
}

QVariantMap withPretestDuration(const char* key, double value)
{
    QVariantMap info = infoWithStages({10});
    info.insert(key, QVariantMap{{"duration", value}});
    return info;
}

// Takes a QVariant because a row also passes text. The two stages recorded 10 + 20 = 30 s, the
// range that the expected "outside its 30 seconds" refers to.
QVariantMap withRecordingEnd(const QVariant& until)
{
    QVariantMap info = infoWithStages({10, 20});
    info.insert("recorded_until", until);
    return info;
}

QVariantMap withStageCount(int count)
{
    QVariantList stages;
    // Each stage is sound in itself, with 60 s planned and 1 s recorded, so that their number is
    // what gets refused.
    for (int i = 0; i < count; ++i)
        stages.append(QVariantMap{{"name", "Stress"}, {"duration", 60.0}, {"duration_real", 1.0}});
    QVariantMap info = infoWithStages({});
    info.insert("run_key", stages);
    return info;
}

QVariantMap withText(const char* key, qsizetype length)
{
    QVariantMap info = infoWithStages({10});
    info.insert(key, QString(length, u'x'));
    return info;
}

QVariantMap withLevel(const char* key, const QVariantMap& level)
{
    QVariantMap info = infoWithStages({10});
    info.insert(key, level);
    return info;
}

// NaN needs a row of its own: every ordering comparison with it is false, so a check written only
// as "greater than the limit" would let it pass.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInfinity = std::numeric_limits<double>::infinity();

// 1e300 does not fit into a float and is refused at the stage. 3e38 still fits, just below the
// largest float, so it gets past that check and is stopped by the total of the exercise. The
// limits are written as constant + 1 and put into the messages with arg(), so the rows follow when
// a constant changes.
INSTANTIATE_TEST_SUITE_P(
    HostileArchive, RefusedInfo,
    ::testing::Values(
        BadInfo{"empty_dictionary", {}, "no patient"},
        BadInfo{"empty_patient", QVariantMap{{"patient_key", QVariantMap{}}, {"test_protocol_name", "Bruce"}},
                "no patient"},
        BadInfo{"nan_stage_duration", withStage("duration", kNaN), "Stage 2 has a duration of nan"},
        BadInfo{"infinite_recorded_seconds", withStage("duration_real", kInfinity), "Stage 2 has a duration_real"},
        BadInfo{"negative_infinite_space", withStage("duration_space", -kInfinity), "Stage 2 has a duration_space"},
        BadInfo{"beyond_a_float", withStage("target_duration", 1e300), "Stage 2 has a target_duration"},
        BadInfo{"nan_deep_breathing", withPretestDuration("pretest_deep_key", kNaN), "pretest_deep_key"},
        BadInfo{"infinite_warm_up", withPretestDuration("pretest_warmup_key", kInfinity), "pretest_warmup_key"},
        BadInfo{"recording_end_after_the_exercise", withRecordingEnd(qlonglong(1) << 62), "outside its 30 seconds"},
        BadInfo{"negative_recording_end", withRecordingEnd(-5), "Its recording ends at -5"},
        BadInfo{"recording_end_not_a_number", withRecordingEnd("soon"), "Its recording ends at soon"},
        BadInfo{"more_stages_than_a_protocol", withStageCount(ProtocolRules::kMaxStageCount + 1),
                QStringLiteral("It has %1 stages, more than the %2")
                    .arg(ProtocolRules::kMaxStageCount + 1)
                    .arg(ProtocolRules::kMaxStageCount)},
        BadInfo{"stage_longer_than_its_editor_allows", withStage("duration", ProtocolRules::kMaxStageSeconds + 1),
                QStringLiteral("Stage 2 has a duration of %1 seconds, longer than the %2")
                    .arg(ProtocolRules::kMaxStageSeconds + 1)
                    .arg(ProtocolRules::kMaxStageSeconds)},
        BadInfo{"left_over_time_longer_than_a_stage", withStage("duration_space", 1e9),
                QStringLiteral("Stage 2 has a duration_space of %1 seconds, longer than").arg(1e9)},
        BadInfo{"a_million_seconds_of_exercise", withStage("duration_real", 1e6),
                QStringLiteral("Its exercise lasted %1 seconds, longer than the %2")
                    .arg(10 + 1e6)
                    .arg(TestArchivePlan::kLongestPhaseSeconds)},
        BadInfo{"the_largest_float_of_exercise", withStage("duration_real", 3e38),
                QStringLiteral("Its exercise lasted %1 seconds").arg(10 + 3e38)},
        BadInfo{"resting_level_of_a_million_seconds", withLevel("pretest_static_key", {{"duration", 1e6}}),
                QStringLiteral("\"pretest_static_key\" has a duration of %1 seconds, longer than the %2")
                    .arg(1e6)
                    .arg(ProtocolRules::kMaxStageSeconds)},
        BadInfo{"sample_rate_beyond_the_amplifier", withLevel("pretest_warmup_key", {{"duration", 10.0}, {"rate", 1e9}}),
                QStringLiteral("states %1 samples a second, more than the %2").arg(1e9).arg(AmplifierHeader::kMaxSampleRate)},
        BadInfo{"stop_reason_longer_than_its_editor_and_the_end_notes_take",
                withText("test_stop_reason", TestArchivePlan::maxStopReasonLength() + 1),
                QStringLiteral("test_stop_reason has %1 characters, more than the %2")
                    .arg(TestArchivePlan::maxStopReasonLength() + 1)
                    .arg(TestArchivePlan::maxStopReasonLength())},
        BadInfo{"protocol_name_longer_than_its_editor_takes",
                withText("test_protocol_name", ProtocolRules::kMaxNameLength + 1),
                QStringLiteral("test_protocol_name has %1 characters").arg(ProtocolRules::kMaxNameLength + 1)}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(HostileArchive, AnImportThatCannotBeSavedIsReportedAndLeavesNothing)
{
    writeArchive(archive(), {{"info", PropertyList::toXml(infoWithStages({10, 20}))}, {"running_hr.dat", kHeartRateSecond}});
    const qsizetype stages = count(StressTestLevel::kEntity);
    // Without this the save would wait for the lock below to be released, which cannot happen
    // before the import returns.
    RecordStore::shared().setBusyTimeoutMs(0);
    {
        // Another program holds the store's write lock.
        QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("other-program"));
        other.setDatabaseName(docs.filePath(QStringLiteral("Corvana.sqlite")));
        ASSERT_TRUE(other.open());
        // An exclusive transaction on a second connection to the same file keeps the import from
        // writing, as SQLite allows one writer at a time.
        ASSERT_TRUE(QSqlQuery(other).exec(QStringLiteral("BEGIN EXCLUSIVE")));
        expectRefused("could not be saved");
        ASSERT_TRUE(QSqlQuery(other).exec(QStringLiteral("ROLLBACK")));
        other.close();
    }
    // Called after the block, because Qt wants every QSqlDatabase and query of a connection gone
    // before the connection is removed.
    QSqlDatabase::removeDatabase(QStringLiteral("other-program"));

    // Once saving works again, nothing of the refused import reaches the file.
    ASSERT_TRUE(patient_->save()) << RecordStore::shared().problem().toStdString();
    // The counts below come from the reopened store, so they show what is in the file and not what
    // objects in memory say.
    restart();
    EXPECT_EQ(count(StressTest::kEntity), 0);
    EXPECT_EQ(count(StressTestLevel::kEntity), stages);
    // The patient saved in SetUp() is the only one; the "Imported" patient from the archive must
    // not have been stored on its own.
    EXPECT_EQ(count(Patient::kEntity), 1);
    EXPECT_EQ(leftovers(), QStringList{"Hostile.trevan"}) << "no test folder";
}

} // namespace
} // namespace corvana
