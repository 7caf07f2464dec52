#include "app/records/StressImportExportObject.h"

#include "app/records/TestArchivePlan.h"
#include "platform/plist/PropertyList.h"
#include "tests/app/records/ArchiveTestSupport.h"
#include "tests/app/records/RecordsTestSupport.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QMessageBox>
#include <QSqlDatabase>
#include <QSqlQuery>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>

namespace corvana {
namespace {

using test::writeArchive;

// An "info" a test can be built from: a new patient and stages that recorded `seconds` each.
QVariantMap infoWithStages(std::initializer_list<double> seconds)
{
    QVariantList stages;
    for (double second : seconds)
        stages.append(QVariantMap{{"name", "Stress"}, {"duration", 180.0}, {"duration_real", second}});
    return {{"test_protocol_name", "Bruce"},
            {"patient_key", QVariantMap{{"lastname", "Imported"}, {"gender", 1}}},
            {"run_key", stages},
            {"st_evnets", QVariantList{QVariantMap{{"start", 4.0}}}}};
}

class HostileArchive : public test::Records
{
protected:
    void SetUp() override
    {
        Records::SetUp();
        patient_ = readyPatient();
        ASSERT_TRUE(patient_->save());
    }
    void TearDown() override
    {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (qobject_cast<QMessageBox*>(widget))
                widget->close();
        }
        Records::TearDown();
    }

    QString archive() const { return docs.filePath("Hostile.trevan"); }
    // Every folder and file in Documents but the store's own files and the empty import area.
    QStringList leftovers() const
    {
        QStringList found;
        QDirIterator it(docs.path(), QDir::AllEntries | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = QDir(docs.path()).relativeFilePath(it.next());
            if (!path.startsWith(QStringLiteral("Corvana.sqlite")) && path != QStringLiteral("Import"))
                found << path;
        }
        return found;
    }
    static qsizetype count(const QString& entity)
    {
        return RecordStore::shared().fetch(entity).value_or(QList<StoredObject*>()).size();
    }
    // Refused with a reason, and not a file or record more than before.
    void expectRefused(const QString& reasonText)
    {
        const QStringList before = leftovers();
        const qsizetype tests = count(StressTest::kEntity);
        const qsizetype patients = count(Patient::kEntity);
        QString error;
        EXPECT_EQ(StressImportExportObject::importStressTestFromFile(archive(), &error), nullptr);
        EXPECT_TRUE(error.contains(reasonText)) << error.toStdString();
        EXPECT_EQ(leftovers(), before);
        EXPECT_EQ(count(StressTest::kEntity), tests);
        EXPECT_EQ(count(Patient::kEntity), patients);
    }

    Patient* patient_ = nullptr;
};

TEST_F(HostileArchive, EachRecordingIsHeldToWhatItsPhaseCanHaveRecorded)
{
    const QVariantMap info = infoWithStages({60, 30, -1});
    EXPECT_EQ(TestArchivePlan::phaseSeconds(info, "running_"), 90.0);
    const ZipArchive::Limits limits = TestArchivePlan::recordings(info);
    const qint64 seconds = qint64(std::ceil(90 * TestArchivePlan::kSlackFactor + TestArchivePlan::kSlackSeconds));
    EXPECT_EQ(limits.entryBytes.value("running_hr.dat"), seconds * 2);
    EXPECT_EQ(limits.entryBytes.value("running_device.dat"), seconds * 16);
    EXPECT_EQ(limits.entryBytes.value("running_ecg.dat"), seconds * 16 * 2000) << "16-byte records at 2000 Hz";
    qint64 total = 0;
    for (const qint64 bytes : limits.entryBytes)
        total += bytes;
    EXPECT_EQ(limits.totalBytes, total);
    EXPECT_TRUE(limits.skipped.contains("info"));
    EXPECT_TRUE(limits.skipped.contains("deepbreathing_ecg.dat")) << "no deep-breathing level in the record";
    EXPECT_TRUE(limits.skipped.contains("warnup_hr.dat"));

    // A stated duration beyond any test is held to the longest phase.
    const qint64 longest = TestArchivePlan::recordings(infoWithStages({1e30})).entryBytes.value("running_hr.dat");
    EXPECT_EQ(longest, qint64(TestArchivePlan::kLongestPhaseSeconds) * 2);
}

TEST_F(HostileArchive, ARecordingLargerThanItsDurationsAllowIsRefused)
{
    // Ten recorded seconds with their slack, of 16-byte records at the amplifier's highest rate.
    const QVariantMap info = infoWithStages({10});
    const qint64 allowed =
        qint64(std::ceil(10 * TestArchivePlan::kSlackFactor + TestArchivePlan::kSlackSeconds)) * 16 * 2000;
    writeArchive(archive(), {{"info", PropertyList::toXml(info)}, {"running_ecg.dat", QByteArray(allowed + 1, '\0')}});
    expectRefused("running_ecg.dat");

    QFile::remove(archive());
    writeArchive(archive(), {{"info", PropertyList::toXml(info)}, {"running_ecg.dat", QByteArray(allowed, '\0')}});
    QString error;
    StressTest* imported = StressImportExportObject::importStressTestFromFile(archive(), &error);
    ASSERT_NE(imported, nullptr) << error.toStdString();
    EXPECT_EQ(QFileInfo(docs.filePath(imported->folder() + "/running_ecg.dat")).size(), allowed);
}

TEST_F(HostileArchive, FilesOfAPhaseTheRecordDoesNotHaveStayPacked)
{
    writeArchive(archive(), {{"info", PropertyList::toXml(infoWithStages({10}))},
                             {"running_hr.dat", "HRHR"},
                             {"deepbreathing_ecg.dat", QByteArray(4096, 'x')},
                             {"warnup_hr.dat", "HR"}});
    QString error;
    StressTest* imported = StressImportExportObject::importStressTestFromFile(archive(), &error);
    ASSERT_NE(imported, nullptr) << error.toStdString();
    EXPECT_EQ(QDir(docs.filePath(imported->folder())).entryList(QDir::Files), QStringList{"running_hr.dat"});
    EXPECT_TRUE(QDir(docs.filePath("Import")).isEmpty());
}

struct BadInfo
{
    const char* label;
    QVariantMap info;
    const char* reason;
};

void PrintTo(const BadInfo& bad, std::ostream* out)
{
    *out << bad.label;
}

class RefusedInfo : public HostileArchive, public ::testing::WithParamInterface<BadInfo>
{
};

TEST_P(RefusedInfo, GivesNoTestAndAClearReason)
{
    writeArchive(archive(), {{"info", PropertyList::toXml(GetParam().info)}, {"running_hr.dat", "HR"}});
    expectRefused(QString::fromLatin1(GetParam().reason));
}

QVariantMap withStage(const char* key, double value)
{
    QVariantMap info = infoWithStages({10, 20});
    QVariantList stages = info.value("run_key").toList();
    QVariantMap second = stages[1].toMap();
    second.insert(key, value);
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

QVariantMap withRecordingEnd(const QVariant& until)
{
    QVariantMap info = infoWithStages({10, 20});
    info.insert("recorded_until", until);
    return info;
}

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInfinity = std::numeric_limits<double>::infinity();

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
        BadInfo{"recording_end_not_a_number", withRecordingEnd("soon"), "Its recording ends at soon"}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(HostileArchive, AnImportThatCannotBeSavedIsReportedAndLeavesNothing)
{
    writeArchive(archive(), {{"info", PropertyList::toXml(infoWithStages({10, 20}))}, {"running_hr.dat", "HR"}});
    const qsizetype stages = count(StressTestLevel::kEntity);
    RecordStore::shared().setBusyTimeoutMs(0);
    {
        // Another program holds the store's write lock.
        QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("other-program"));
        other.setDatabaseName(docs.filePath(QStringLiteral("Corvana.sqlite")));
        ASSERT_TRUE(other.open());
        ASSERT_TRUE(QSqlQuery(other).exec(QStringLiteral("BEGIN EXCLUSIVE")));
        expectRefused("could not be saved");
        ASSERT_TRUE(QSqlQuery(other).exec(QStringLiteral("ROLLBACK")));
        other.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("other-program"));

    // Once saving works again, nothing of the refused import reaches the file.
    ASSERT_TRUE(patient_->save()) << RecordStore::shared().problem().toStdString();
    restart();
    EXPECT_EQ(count(StressTest::kEntity), 0);
    EXPECT_EQ(count(StressTestLevel::kEntity), stages);
    EXPECT_EQ(count(Patient::kEntity), 1);
    EXPECT_EQ(leftovers(), QStringList{"Hostile.trevan"}) << "no test folder";
}

} // namespace
} // namespace corvana
