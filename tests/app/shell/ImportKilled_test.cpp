// An import killed midway (a crash, a power cut) never costs a stored test its recording: this
// test program imports an archive in a child of its own, which the debugger kills with SIGKILL at
// a step of the import; the program's next start on the same Documents folder then holds either
// the test with its patient and every recording file of the archive, or nothing of the import
// in its store.
#include "app/records/StressImportExportObject.h"
#include "app/records/TestArchivePlan.h"
#include "app/shell/AppDelegate.h"
#include "platform/plist/PropertyList.h"
#include "tests/app/records/ArchiveTestSupport.h"
#include "tests/app/shell/ShellFixture.h"
#include "tests/support/DebuggedChild.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>

#include <ostream>

namespace corvana::test {
namespace {

// Set for the child only: the archive it imports and the Documents folder it imports into.
constexpr const char* kChildArchive = "CORVANA_TEST_IMPORT_ARCHIVE";
constexpr const char* kChildDocuments = "CORVANA_TEST_IMPORT_DOCUMENTS";
constexpr int kChildTimeoutMs = 5 * 60 * 1000;
constexpr int kSeconds = 12;

// Where the debugger stops the importing child: as it enters `breakAt`, or as that returns.
struct ImportKill
{
    const char* name;
    const char* breakAt;
    bool returned;
    bool saved; // the test was on record at the kill
};

void PrintTo(const ImportKill& c, std::ostream* out)
{
    *out << c.name;
}

// A test of 12 s of exercise, each recording file with bytes of its own.
QList<std::pair<QByteArray, QByteArray>> archiveEntries()
{
    const QVariantMap info{
        {"test_protocol_name", "Bruce"},
        {"patient_key", QVariantMap{{"lastname", "Keller"}, {"firstname", "Anna"}, {"gender", 2},
                                    {"weight", 64.5}, {"height", 168.0}}},
        {"pretest_static_key", QVariantMap{{"duration", 10.0}, {"rate", 500.0}}},
        {"run_key", QVariantList{QVariantMap{{"name", "Stress 1"}, {"duration", 60.0}, {"duration_real", double(kSeconds)}}}}};
    QList<std::pair<QByteArray, QByteArray>> entries{{"info", PropertyList::toXml(info)}};
    const QList<std::pair<QByteArray, int>> files{{"running_hr.dat", 2}, {"running_spO2.dat", 2},
                                                  {"running_device.dat", 16}, {"running_ecg.dat", 16 * 500}};
    char fill = 'a';
    for (const auto& [name, bytesPerSecond] : files) {
        QByteArray bytes(qsizetype(bytesPerSecond) * kSeconds, fill++);
        // Heart rate and SpO2 within their ranges, device values "not reported".
        if (bytesPerSecond == 2)
            bytes = QByteArray("\x48\x00", 2).repeated(kSeconds);
        else if (name == "running_device.dat")
            bytes = QByteArray("\x00\x00\x80\xbf", 4).repeated(4 * kSeconds);
        entries.append({name, bytes});
    }
    return entries;
}

class KilledImport : public ShellTest, public ::testing::WithParamInterface<ImportKill>
{
protected:
    // The child's part: the import, which the debugger stops.
    static void importAsChild()
    {
        qputenv("CORVANA_DOCUMENTS", qgetenv(kChildDocuments));
        RecordStore::close();
        QString error;
        StressImportExportObject::importStressTestFromFile(QString::fromLocal8Bit(qgetenv(kChildArchive)), &error);
        ADD_FAILURE() << "the import ran to its end: " << error.toStdString();
    }

    // Imports the archive in a child of this program, killed where the case says; why not, when not.
    bool importAndKill(const QString& archive, QString& why)
    {
        QStringList atTheStop;
        if (GetParam().returned)
            atTheStop << QStringLiteral("finish");
        atTheStop << QStringLiteral("signal SIGKILL");
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QString::fromLatin1(kChildArchive), archive);
        environment.insert(QString::fromLatin1(kChildDocuments), docs.path());
        const DebuggedRun run =
            runStoppedAt(QString::fromLatin1(GetParam().breakAt), atTheStop, environment, kChildTimeoutMs);
        const bool killed = run.stopped && run.output.contains(QStringLiteral("Program terminated with signal SIGKILL"))
                            && !run.output.contains(QStringLiteral("the import ran to its end"));
        why = QStringLiteral("the child %1; its output:\n%2")
                  .arg(!run.ended ? QStringLiteral("did not end") : killed ? QStringLiteral("was killed")
                                                                           : QStringLiteral("was not killed"),
                       run.output);
        return run.ended && killed;
    }

    QTemporaryDir noPrograms_;
};

TEST_P(KilledImport, TheNextStartKeepsTheTestWithItsRecordingOrNothingOfIt)
{
    if (qEnvironmentVariableIsSet(kChildArchive))
        return importAsChild();
    const QString archive = docs.filePath(QStringLiteral("Received.trevan"));
    const QList<std::pair<QByteArray, QByteArray>> entries = archiveEntries();
    writeArchive(archive, entries);
    RecordStore::close();
    QString why;
    ASSERT_TRUE(importAndKill(archive, why)) << why.toStdString();

    AppDelegate program;
    restart();
    program.launch(noPrograms_.path(), kScreenWidth, &settings(), silentPrintPort());
    EXPECT_TRUE(QDir(docs.filePath(QStringLiteral("Import"))).isEmpty()) << "nothing of the import is left there";
    const QList<Patient*> patients = Patient::myPatients().value_or(QList<Patient*>{});
    if (!GetParam().saved) {
        // The store held nothing before the import, and holds nothing of it after.
        EXPECT_TRUE(patients.isEmpty()) << "no patient of an import that never ended";
        EXPECT_TRUE(RecordStore::shared().fetch(StressTest::kEntity).value_or(QList<StoredObject*>{}).isEmpty())
            << "no test without its recording";
        return;
    }
    ASSERT_EQ(patients.size(), 1);
    EXPECT_EQ(patients.first()->name(), QStringLiteral("Anna Keller"));
    ASSERT_EQ(patients.first()->myStressTests().size(), 1);
    const StressTest* test = patients.first()->myStressTests().first();
    ASSERT_FALSE(test->folder().isEmpty());
    for (const auto& [name, bytes] : entries) {
        if (name == TestArchivePlan::kInfo.toLatin1())
            continue;
        QFile kept(docs.filePath(test->folder() + u'/' + QString::fromLatin1(name)));
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly)) << name.toStdString() << " is not in the test's folder";
        EXPECT_EQ(kept.readAll(), bytes) << name.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(
    RecordedSurvives, KilledImport,
    ::testing::Values(ImportKill{"RightAfterTheTestIsSaved", "corvana::StressTest::save", true, true},
                      ImportKill{"AsTheRecordingsMove", "corvana::StressImportExportObject::moveFromPath", false, false}),
    [](const auto& info) { return std::string(info.param.name); });

// The patient an archive brings is made before its test is on record.
INSTANTIATE_TEST_SUITE_P(
    PatientsWhole, KilledImport,
    ::testing::Values(ImportKill{"AsItsPatientIsMade", "corvana::Patient::importWithDictionary", true, false}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace corvana::test
