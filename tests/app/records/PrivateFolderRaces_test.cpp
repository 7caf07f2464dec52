// Another account's file put at a name in the moment between the program's look at it and its
// move or removal there: the program, stopped at that moment by the debugger while the file is
// put in place, sets it aside as "<name>.replaced", and neither renames it as its own nor removes it.
#include "app/records/StressImportExportObject.h"
#include "app/settings/SettingsStore.h"
#include "libs/stagora/ProtocolDBManager.h"
#include "libs/stagora/ProtocolStore.h"
#include "platform/documents/DocumentsFolder.h"
#include "tests/app/records/RecordsTestSupport.h"
#include "tests/support/DebuggedChild.h"
#include "tests/support/ForeignEntry.h"

#include <QDir>
#include <QFile>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

#include <ostream>

namespace corvana::test {
namespace {

// Set for the child only: the Documents folder it works in.
constexpr const char* kChildDocuments = "CORVANA_TEST_RACE_DOCUMENTS";
constexpr int kChildTimeoutMs = 5 * 60 * 1000;
const QByteArray kTheirs = "theirs\n";

struct Race
{
    const char* name;
    // Where the child stops, and the debugger's commands before the file is put in place.
    const char* breakAt;
    QStringList first;
    // The name in Documents.
    QString (*at)();
    // What stands at the name before the child starts.
    QByteArray before;
};

void PrintTo(const Race& c, std::ostream* out)
{
    *out << c.name;
}

class PrivateFolderRace : public Records, public ::testing::WithParamInterface<Race>
{
protected:
    // The child's part: what the program does with the file at the name.
    void act()
    {
        const QString at = GetParam().at();
        if (at == QString::fromLatin1(SettingsStore::kFileName)) {
            SettingsStore store(documentsPath(at));
            return;
        }
        if (at == ProtocolDBManager::kFileName) {
            ProtocolStore store(documentsPath(at));
            return;
        }
        // A test whose folder is gone cannot be exported: the archive made for it is removed.
        StressTest* test = newTest(readyPatient());
        QDir().rmdir(documentsPath(test->folder()));
        QString error;
        StressImportExportObject::exportStressTest(*test, documentsPath(at), &error);
    }
};

TEST_P(PrivateFolderRace, AnotherAccountsFileIsSetAsideNotRenamedOrRemoved)
{
    if (qEnvironmentVariableIsSet(kChildDocuments)) {
        qputenv("CORVANA_DOCUMENTS", qgetenv(kChildDocuments));
        RecordStore::close();
        return act();
    }
    if (::geteuid() != 0)
        GTEST_SKIP() << "an entry of another account takes root to make";
    TempDocuments docs;
    const QString path = docs.filePath(GetParam().at());
    if (!GetParam().before.isNull()) {
        QFile mine(path);
        ASSERT_TRUE(mine.open(QIODevice::WriteOnly) && mine.write(GetParam().before) == GetParam().before.size());
    }
    // At the stop, what stands at the name moves away and another account's file takes its place.
    const QString swap = QStringLiteral("shell mv -f '%1' '%1.mine'; printf 'theirs\\n' > '%1'; chown %2:%2 '%1'")
                             .arg(path)
                             .arg(kNobody);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(kChildDocuments), docs.path());

    const DebuggedRun run = runStoppedAt(QString::fromLatin1(GetParam().breakAt), GetParam().first + QStringList{swap},
                                         environment, kChildTimeoutMs);

    ASSERT_TRUE(run.ended && run.stopped) << run.output.toStdString();
    QStringList theirs;
    for (const QString& name : QDir(docs.path()).entryList(QDir::Files | QDir::Hidden)) {
        QFile file(docs.filePath(name));
        if (isNobodys(file.fileName()) && file.open(QIODevice::ReadOnly) && file.readAll() == kTheirs)
            theirs << name;
    }
    EXPECT_EQ(theirs.join(u' '), GetParam().at() + QStringLiteral(".replaced")) << "another account's file is not where it is set aside; all there: "
                            << QDir(docs.path()).entryList(QDir::AllEntries | QDir::Hidden).join(u' ').toStdString()
                            << "\n" << run.output.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    PrivateFolder, PrivateFolderRace,
    ::testing::Values(Race{"UnreadableSettingsKeptAside", "corvana::SettingsStore::keepAside", {},
                           [] { return QString::fromLatin1(SettingsStore::kFileName); }, "not a property list"},
                      Race{"UnreadableProtocolsMovedAside", "corvana::ProtocolStore::moveAside", {},
                           [] { return ProtocolDBManager::kFileName; }, QByteArray(4096, 'x')},
                      Race{"FailedExportRemoved", "corvana::StressImportExportObject::exportInto",
                           {QStringLiteral("finish")}, [] { return QStringLiteral("Keller.trevan"); }, QByteArray()}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace corvana::test
