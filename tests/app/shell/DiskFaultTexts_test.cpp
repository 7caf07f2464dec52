// A disk that failed (the kernel refuses every read and write on it with EIO, as on a broken
// disk) and a folder in which no one may write (immutable: even root is refused): an export, a
// PDF or a resting ECG's export handed on to such a place, an archive imported from a disk that
// failed, the same files handed on when their Documents disk failed while the save dialog was
// open, an export, an import, a shared PDF, printed pages or a resting ECG's export on a Documents
// folder whose disk failed, and an export or printed pages whose test's folder no one may write
// in, tell the user the file as they know it, the real cause and what to do about it. No internal
// path, no "Unknown error" and no system's words are shown, and a file handed on stays in
// Documents.
#include "tests/app/shell/DiskSteps.h"
#include "tests/support/FailingDisk.h"
#include "tests/support/ImmutableFolder.h"
#include "tests/support/MountedTmpfs.h"

#include <QTemporaryDir>

#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <tuple>

namespace corvana::test {
namespace {

// Room for the store, a recorded test of five minutes and its archive.
constexpr int kDocumentsKilobytes = 24 * 1024;

const QStringList kFailedDisk{QStringLiteral("the disk failed"), QStringLiteral("Have the disk checked")};
const QStringList kSealed{QStringLiteral("your account may not write there"),
                          QStringLiteral("Let your account write there")};

// What the user must be told: the file, the cause and what to do, with no internal path, no
// system's words and no other cause.
void expectTold(const QString& told, const QString& named, const QStringList& cause)
{
    EXPECT_FALSE(told.isEmpty()) << "nothing was told";
    for (const QString& part : QStringList{named} + cause)
        EXPECT_TRUE(told.contains(part)) << "missing \"" << part.toStdString() << "\" in: " << told.toStdString();
    QStringList wrong{QStringLiteral("/proc/self/fd"), QStringLiteral("Unknown error"),
                      QStringLiteral("Input/output error"), QStringLiteral("I/O error"),
                      QStringLiteral("Operation not permitted"),
                      QStringLiteral("the disk is full"), QStringLiteral("read-only"), QStringLiteral("quota")};
    for (const QStringList& other : {kFailedDisk, kSealed}) {
        if (other != cause)
            wrong += other;
    }
    for (const QString& part : wrong)
        EXPECT_FALSE(told.contains(part)) << "\"" << part.toStdString() << "\" in: " << told.toStdString();
}

// Documents on a working disk, and a place elsewhere that refuses, made when asked for.
class ElsewhereSteps : public DiskSteps
{
protected:
    ElsewhereSteps(int width, const QString& name)
        : DiskSteps(width, name)
    {
    }
    QString documentsDisk() const override { return documents.mounted() ? documents.path() : QString(); }

public:
    // A folder on a disk that failed; empty when no disk could be mounted.
    QString failedDisk()
    {
        failing.emplace();
        return failing->mounted() && QDir(failing->path()).mkdir(QStringLiteral("chosen")) && failing->fail()
                   ? failing->filePath(QStringLiteral("chosen"))
                   : QString();
    }
    // A folder in which nothing can be made; empty when it could not be sealed.
    QString sealedFolder()
    {
        sealed.emplace(sealedParent.path());
        return sealed->made() ? sealedParent.path() : QString();
    }

    MountedTmpfs documents{kDocumentsKilobytes};
    // Only mounted for the cases that need it: loop devices are few and shared.
    std::optional<FailingDisk> failing;
    QTemporaryDir sealedParent;
    // Lifted before its folder is removed.
    std::optional<ImmutableFolder> sealed;
};

// A place the user may choose that cannot take the file, and what they are told of it.
struct RefusingPlace
{
    const char* name;
    // The folder, made to refuse; empty when this machine cannot make it.
    std::function<QString(ElsewhereSteps&)> made;
    QStringList cause;
};

using ChosenPlaceRun = std::tuple<HandedOnCase, RefusingPlace, int>;

void PrintTo(const ChosenPlaceRun& run, std::ostream* out)
{
    *out << std::get<0>(run).name << " to " << std::get<1>(run).name << " at " << std::get<2>(run);
}

class ChosenPlace : public ElsewhereSteps, public ::testing::WithParamInterface<ChosenPlaceRun>
{
protected:
    ChosenPlace()
        : ElsewhereSteps(std::get<2>(GetParam()), QStringLiteral("chosen_%1_%2")
                                                      .arg(QString::fromLatin1(std::get<0>(GetParam()).name),
                                                           QString::fromLatin1(std::get<1>(GetParam()).name)))
    {
    }
};

// The file stays in Documents, and the user is told the place they chose and why it could not
// take the file.
TEST_P(ChosenPlace, TellsThePlaceAndItsCauseAndKeepsTheFile)
{
    const auto& [c, place, width] = GetParam();
    const QString folder = place.made(*this);
    if (folder.isEmpty())
        GTEST_SKIP() << "this machine cannot make " << place.name;
    const QString chosen = QDir(folder).filePath(QStringLiteral("chosen"));
    c.step(*this);
    const QByteArray written = contentOf(c.written(*this));
    ASSERT_FALSE(written.isEmpty()) << "nothing was written in Documents";

    ASSERT_NO_FATAL_FAILURE(chooseInSaveDialog(chosen));

    expectTold(alertsOfTheStep(QStringLiteral("refused")).join(u'\n'), QDir::toNativeSeparators(chosen),
               place.cause);
    EXPECT_TRUE(contentOf(c.written(*this)) == written) << "the file in Documents is gone or changed";
    EXPECT_FALSE(QFileInfo::exists(chosen));
}

INSTANTIATE_TEST_SUITE_P(
    MovedExportCopiedPdf, ChosenPlace,
    ::testing::Combine(
        handedOnCases(),
        ::testing::Values(RefusingPlace{"FailedDisk", &ElsewhereSteps::failedDisk, kFailedDisk},
                          RefusingPlace{"SealedFolder", &ElsewhereSteps::sealedFolder, kSealed}),
        screenWidths()),
    [](const ::testing::TestParamInfo<ChosenPlaceRun>& info) {
        return std::string(std::get<0>(info.param).name) + "To" + std::get<1>(info.param).name + "At"
               + std::to_string(std::get<2>(info.param));
    });

class FailedSource : public ElsewhereSteps, public ::testing::WithParamInterface<int>
{
protected:
    FailedSource()
        : ElsewhereSteps(GetParam(), QStringLiteral("failed_source_import"))
    {
    }
};

// The archive is on a disk that failed since it was written there.
TEST_P(FailedSource, ImportTellsTheArchiveAndThatItsDiskFailed)
{
    if (!(failing.emplace(), failing->mounted()))
        GTEST_SKIP() << "mounting a disk of the test's own takes root";
    picked = failing->filePath(QStringLiteral("Keller good.trevan"));
    QString error;
    ASSERT_TRUE(StressImportExportObject::exportStressTest(*stress, picked, &error)) << error.toStdString();
    ASSERT_TRUE(failing->fail());

    importArchive();

    expectTold(alertsOfTheStep(QStringLiteral("failed")).join(u'\n'), picked, kFailedDisk);
}

INSTANTIATE_TEST_SUITE_P(Import, FailedSource, screenWidths());

class FailingDocumentsSteps;

// A step done on a Documents folder that refuses it since the test was recorded: its disk failed,
// or the test's folder was made one no one may write in.
struct FailedDocumentsCase
{
    const char* name;
    // Done while all still works, as the user had done it.
    std::function<void(DiskSteps&)> before;
    // What refuses; false when it could not be made so.
    std::function<bool(FailingDocumentsSteps&)> refusing;
    std::function<void(DiskSteps&)> step;
    // The file the step writes, as the user knows it.
    std::function<QString(DiskSteps&)> named;
    QStringList cause;
};

using FailedDocumentsRun = std::tuple<FailedDocumentsCase, int>;

void PrintTo(const FailedDocumentsRun& run, std::ostream* out)
{
    *out << std::get<0>(run).name << " at " << std::get<1>(run);
}

// Documents on a disk that the test makes fail.
class FailingDocumentsSteps : public DiskSteps
{
protected:
    FailingDocumentsSteps(int width, const QString& name)
        : DiskSteps(width, name)
    {
    }
    QString documentsDisk() const override { return disk.mounted() ? disk.path() : QString(); }

public:
    static void nothing(DiskSteps&) {}
    // The archive the user imports, on another disk.
    static void archiveKept(DiskSteps& t)
    {
        t.picked = t.elsewhere.filePath(QStringLiteral("Keller good.trevan"));
        QString error;
        EXPECT_TRUE(StressImportExportObject::exportStressTest(*t.stress, t.picked, &error)) << error.toStdString();
    }
    static void reportOpen(DiskSteps& t) { t.report(); }
    static QString pageName(DiskSteps& t) { return QDir(t.folderName()).filePath(QStringLiteral("report_1.png")); }

    bool diskFailed() { return disk.fail(); }
    bool testFolderSealed()
    {
        sealed.emplace(folderName());
        return sealed->made();
    }

    FailingDisk disk;
    std::optional<ImmutableFolder> sealed;
};

class RefusedInDocuments : public FailingDocumentsSteps, public ::testing::WithParamInterface<FailedDocumentsRun>
{
protected:
    RefusedInDocuments()
        : FailingDocumentsSteps(std::get<1>(GetParam()), QStringLiteral("refused_in_documents_%1")
                                                             .arg(QString::fromLatin1(std::get<0>(GetParam()).name)))
    {
    }
};

TEST_P(RefusedInDocuments, TellsTheFileAndTheCause)
{
    const FailedDocumentsCase& c = std::get<0>(GetParam());
    c.before(*this);
    ASSERT_TRUE(alertsOfTheStep(QStringLiteral("working")).isEmpty()) << "the step failed on a working disk";
    ASSERT_TRUE(c.refusing(*this));

    c.step(*this);

    expectTold(alertsOfTheStep(QStringLiteral("refused")).join(u'\n'), c.named(*this), c.cause);
}

INSTANTIATE_TEST_SUITE_P(
    ImportExportPrint, RefusedInDocuments,
    ::testing::Combine(
        ::testing::Values(
            FailedDocumentsCase{"Import", &FailingDocumentsSteps::archiveKept, &FailingDocumentsSteps::diskFailed,
                                &DiskSteps::importArchive, [](DiskSteps& t) { return t.picked; }, kFailedDisk},
            FailedDocumentsCase{"Export", &FailingDocumentsSteps::nothing, &FailingDocumentsSteps::diskFailed,
                                &DiskSteps::exportArchive, &DiskSteps::archiveName, kFailedDisk},
            FailedDocumentsCase{"SharePdf", &FailingDocumentsSteps::reportOpen, &FailingDocumentsSteps::diskFailed,
                                &DiskSteps::sharePdf, &DiskSteps::pdfName, kFailedDisk},
            FailedDocumentsCase{"SharePdfOfAReportOpenedAfter", &FailingDocumentsSteps::nothing,
                                &FailingDocumentsSteps::diskFailed, &DiskSteps::sharePdf, &DiskSteps::pdfName,
                                kFailedDisk},
            FailedDocumentsCase{"PrintPages", &FailingDocumentsSteps::reportOpen, &FailingDocumentsSteps::diskFailed,
                                &DiskSteps::printPages, &FailingDocumentsSteps::pageName, kFailedDisk},
            FailedDocumentsCase{"PretestEcg", &DiskSteps::openInTheProgram, &FailingDocumentsSteps::diskFailed,
                                &DiskSteps::exportPretestEcg, &DiskSteps::pretestEcgName, kFailedDisk},
            // The record is written anew into the test's folder for its archive.
            FailedDocumentsCase{"ExportOfASealedTestFolder", &FailingDocumentsSteps::nothing,
                                &FailingDocumentsSteps::testFolderSealed, &DiskSteps::exportArchive,
                                &DiskSteps::folderName, kSealed},
            FailedDocumentsCase{"PrintPagesIntoASealedTestFolder", &FailingDocumentsSteps::reportOpen,
                                &FailingDocumentsSteps::testFolderSealed, &DiskSteps::printPages,
                                &FailingDocumentsSteps::pageName, kSealed}),
        screenWidths()),
    [](const ::testing::TestParamInfo<FailedDocumentsRun>& info) {
        return std::string(std::get<0>(info.param).name) + "At" + std::to_string(std::get<1>(info.param));
    });

class FailedUnderTheDialog : public FailingDocumentsSteps, public ::testing::WithParamInterface<HandedOnRun>
{
protected:
    FailedUnderTheDialog()
        : FailingDocumentsSteps(std::get<1>(GetParam()), QStringLiteral("failed_under_dialog_%1")
                                                             .arg(QString::fromLatin1(std::get<0>(GetParam()).name)))
    {
    }
};

// The Documents disk fails while the save dialog is open: the user is told that the file in
// Documents could not be read off its disk, not that the place chosen, on a working disk, failed.
TEST_P(FailedUnderTheDialog, TellsTheFileInDocumentsAndThatItsDiskFailed)
{
    const HandedOnCase& c = std::get<0>(GetParam());
    c.step(*this);
    ASSERT_FALSE(contentOf(c.written(*this)).isEmpty()) << "nothing was written in Documents";
    ASSERT_TRUE(disk.fail());
    const QString chosen = elsewhere.filePath(QStringLiteral("chosen"));

    ASSERT_NO_FATAL_FAILURE(chooseInSaveDialog(chosen));

    expectTold(alertsOfTheStep(QStringLiteral("failed")).join(u'\n'), c.written(*this), kFailedDisk);
    EXPECT_FALSE(QFileInfo::exists(chosen));
}

INSTANTIATE_TEST_SUITE_P(
    MovedExportCopiedPdf, FailedUnderTheDialog,
    handedOnRuns(), handedOnRunName);

} // namespace
} // namespace corvana::test
