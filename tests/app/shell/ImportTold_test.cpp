// What an import tells the user names what it met: an archive's name is shown with its control
// characters visible, and a link put at the name of the folder made for the imported test is told
// as a link. The link is put there by the debugger, which stops a child of this test program
// just as the import reaches for the folder it made.
#include "app/records/StressImportExportObject.h"
#include "tests/app/shell/ShellFixture.h"
#include "tests/support/DebuggedChild.h"

#include <QDir>
#include <QFile>

#include <ostream>

namespace corvana::test {
namespace {

// Set for the child only: the archive it imports, the Documents folder it imports into, and the
// file it writes what it was told into.
constexpr const char* kChildArchive = "CORVANA_TEST_TOLD_ARCHIVE";
constexpr const char* kChildDocuments = "CORVANA_TEST_TOLD_DOCUMENTS";
constexpr const char* kChildTold = "CORVANA_TEST_TOLD_FILE";
constexpr int kChildTimeoutMs = 5 * 60 * 1000;

class ImportTold : public ShellTest
{
protected:
    QString exported()
    {
        StressTest* test = newTest(readyPatient());
        EXPECT_TRUE(test->save());
        const QString archive = elsewhere_.filePath(QStringLiteral("Keller.trevan"));
        QString error;
        EXPECT_TRUE(StressImportExportObject::exportStressTest(*test, archive, &error)) << error.toStdString();
        return archive;
    }

    QTemporaryDir elsewhere_;
};

TEST_F(ImportTold, AnArchivesNameIsShownWithItsControlCharactersVisible)
{
    const QString archive = elsewhere_.filePath(QString::fromUtf8("Keller\n\u202Egnp.trevan"));
    QFile made(archive);
    ASSERT_TRUE(made.open(QIODevice::WriteOnly));
    made.write("not an archive");
    made.close();

    EXPECT_EQ(screen().importArchive(archive), nullptr);

    const QString told = visibleAlert();
    EXPECT_TRUE(told.contains(QStringLiteral("Keller\\n<U+202E>gnp.trevan"))) << told.toStdString();
    EXPECT_FALSE(told.contains(u'\n')) << told.toStdString();
    EXPECT_FALSE(told.contains(QChar(0x202E))) << told.toStdString();
}

// What the link at the folder's name leads to.
struct FolderLink
{
    const char* name;
    bool toAFile; // else to nothing
};

void PrintTo(const FolderLink& c, std::ostream* out)
{
    *out << c.name;
}

class LinkAtTheTestsFolder : public ImportTold, public ::testing::WithParamInterface<FolderLink>
{
protected:
    // The child's part: the import, which the debugger stops; what it was told, into the file.
    static void importAsChild()
    {
        qputenv("CORVANA_DOCUMENTS", qgetenv(kChildDocuments));
        RecordStore::close();
        QString error;
        const bool imported = StressImportExportObject::importStressTestFromFile(
                                  QString::fromLocal8Bit(qgetenv(kChildArchive)), &error)
                              != nullptr;
        QFile told(QString::fromLocal8Bit(qgetenv(kChildTold)));
        if (told.open(QIODevice::WriteOnly))
            told.write(imported ? QByteArray("imported") : error.toUtf8());
    }
};

TEST_P(LinkAtTheTestsFolder, IsToldAsALink)
{
    if (qEnvironmentVariableIsSet(kChildArchive))
        return importAsChild();
    const QString archive = exported();
    const QString target = elsewhere_.filePath(QStringLiteral("led-to"));
    if (GetParam().toAFile) {
        QFile file(target);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    const QString toldFile = elsewhere_.filePath(QStringLiteral("told.txt"));
    RecordStore::close();
    // The test's folder, the only one named by a time in the Documents folder, gives way to a link.
    const QString putLink = QStringLiteral("shell for f in '%1'/2*; do rmdir \"$f\" && ln -s '%2' \"$f\"; done")
                                .arg(docs.path(), target);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(kChildArchive), archive);
    environment.insert(QString::fromLatin1(kChildDocuments), docs.path());
    environment.insert(QString::fromLatin1(kChildTold), toldFile);
    const DebuggedRun run =
        runStoppedAt(QStringLiteral("corvana::TestFolder::reach"), {putLink}, environment, kChildTimeoutMs);
    ASSERT_TRUE(run.ended && run.stopped) << run.output.toStdString();

    QFile toldRead(toldFile);
    ASSERT_TRUE(toldRead.open(QIODevice::ReadOnly)) << "the child told nothing: " << run.output.toStdString();
    const QString told = QString::fromUtf8(toldRead.readAll());
    EXPECT_TRUE(told.contains(QStringLiteral("\"%1\" was not imported, because a link now stands at the name of its "
                                             "test's folder")
                                  .arg(archive)))
        << told.toStdString();
    EXPECT_TRUE(told.contains(QStringLiteral("Remove the link, then import again."))) << told.toStdString();
    EXPECT_TRUE(QFileInfo(target).exists() == GetParam().toAFile) << "what the link leads to was changed";
}

INSTANTIATE_TEST_SUITE_P(ImportTold, LinkAtTheTestsFolder,
                         ::testing::Values(FolderLink{"ToAFile", true}, FolderLink{"ToNothing", false}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace corvana::test
