// With the disk of the Documents folder full (a small file system of the test's own), an import,
// an export and a print that fail tell the user the file as they know it, that the disk is full
// and how much more room is needed, and freeing that much is enough for the same step to work.
// No internal path and no "Unknown error" is shown, nothing is left behind, and what an earlier
// run of the step left at the name stays as it was. So too when the export, the PDF or the resting
// ECG's export is handed on to a full disk of the user's choosing.
#include "tests/app/shell/DiskSteps.h"
#include "tests/support/MountedTmpfs.h"
#include "tests/support/NeededRoom.h"

#include <QCryptographicHash>
#include <QDirIterator>
#include <QRegularExpression>

#include <cmath>
#include <optional>
#include <utility>

#include <functional>
#include <tuple>
#include <map>
#include <memory>
#include <ostream>

#include <unistd.h>

namespace corvana::test {
namespace {

// Room for the store, a recorded test of five minutes and a few copies of its archive.
constexpr int kDiskKilobytes = 24 * 1024;

struct FullDiskCase
{
    const char* name;
    // The room left when the disk is filled, once the step was done with room.
    std::function<qint64(DiskSteps&)> room;
    // Done as the user does it: once before the disk is filled, leaving its file, then on the
    // full disk, then once the room asked for is freed. It fails where it raises an alert.
    std::function<void(DiskSteps&)> step;
    // The file the step writes, as the user knows it.
    std::function<QString(DiskSteps&)> named;
};


// Every file on the disk but the filler and the store, with a digest of its bytes.
std::map<QString, QByteArray> filesOn(const QString& root)
{
    std::map<QString, QByteArray> files;
    QDirIterator entries(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                         QDirIterator::Subdirectories);
    while (entries.hasNext()) {
        const QFileInfo entry(entries.next());
        const QString name = QDir(root).relativeFilePath(entry.filePath());
        if (name == QStringLiteral(".filler") || entry.fileName().startsWith(QLatin1String(RecordStore::kFileName)))
            continue;
        QFile file(entry.filePath());
        files[name] = entry.isFile() && file.open(QIODevice::ReadOnly)
                          ? QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256)
                          : QByteArray("folder");
    }
    return files;
}

QString listed(const std::map<QString, QByteArray>& files)
{
    QStringList names;
    for (const auto& [name, digest] : files)
        names.append(name);
    return names.join(u'\n');
}

// The steps on a Documents folder in a small tmpfs, which the test fills.
class FullDiskSteps : public DiskSteps
{
protected:
    FullDiskSteps(int width, const char* name)
        : DiskSteps(width, QStringLiteral("full_disk_%1").arg(QString::fromLatin1(name)))
    {
    }
    QString documentsDisk() const override { return disk.mounted() ? disk.path() : QString(); }

public:
    MountedTmpfs disk{kDiskKilobytes};
};

// Each case on a screen of each width.
using FullDiskRun = std::tuple<FullDiskCase, int>;

void PrintTo(const FullDiskRun& run, std::ostream* out)
{
    *out << std::get<0>(run).name << " at " << std::get<1>(run);
}

class FullDocumentsDisk : public FullDiskSteps, public ::testing::WithParamInterface<FullDiskRun>
{
protected:
    FullDocumentsDisk()
        : FullDiskSteps(std::get<1>(GetParam()), std::get<0>(GetParam()).name)
    {
    }
};

TEST_P(FullDocumentsDisk, TellsTheFileTheFullDiskAndTheRoomNeededThenWorksWithThatRoom)
{
    const FullDiskCase& c = std::get<0>(GetParam());
    c.step(*this);
    ASSERT_TRUE(alertsOfTheStep(QStringLiteral("room")).isEmpty()) << "the step failed with room on the disk";
    ASSERT_TRUE(disk.fill(c.room(*this)));
    const std::map<QString, QByteArray> before = filesOn(disk.path());

    c.step(*this);

    const QString told = alertsOfTheStep(QStringLiteral("full")).join(u'\n');
    const QString named = c.named(*this);
    EXPECT_TRUE(told.contains(named)) << "not named " << named.toStdString() << " in: " << told.toStdString();
    EXPECT_TRUE(told.contains(QStringLiteral("the disk is full"))) << told.toStdString();
    EXPECT_FALSE(told.contains(QStringLiteral("/proc/self/fd"))) << told.toStdString();
    EXPECT_FALSE(told.contains(QStringLiteral("Unknown error"))) << told.toStdString();
    EXPECT_FALSE(told.contains(QStringLiteral("Let your account"))) << "a remedy for another cause: "
                                                                     << told.toStdString();
    const auto needed = neededRoom(told);
    ASSERT_TRUE(needed.has_value()) << "no room needed in: " << told.toStdString();
    EXPECT_TRUE(told.contains(QStringLiteral("Free %1 on that disk").arg(needed->first))) << told.toStdString();
    const std::map<QString, QByteArray> after = filesOn(disk.path());
    EXPECT_TRUE(after == before) << "before:\n"
                                 << listed(before).toStdString() << "\nafter:\n"
                                 << listed(after).toStdString();

    // The room the text asks for is enough.
    ASSERT_TRUE(disk.free(needed->second));
    c.step(*this);
    const QStringList again = alertsOfTheStep(QStringLiteral("freed"));
    EXPECT_TRUE(again.isEmpty()) << "freeing " << needed->second << " bytes was not enough: "
                                 << again.join(u'\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    ImportExportPrint, FullDocumentsDisk,
    ::testing::Combine(
        ::testing::Values(FullDiskCase{"Import", &DiskSteps::none, &DiskSteps::importArchive,
                                       [](DiskSteps& t) { return t.picked; }},
                          FullDiskCase{"ExportRecord", &DiskSteps::none, &DiskSteps::exportArchive,
                                       &DiskSteps::folderName},
                          FullDiskCase{"ExportArchive", &DiskSteps::roomForTheRecord,
                                       &DiskSteps::exportArchive,
                                       &DiskSteps::archiveName},
                          FullDiskCase{"SharePdf", &DiskSteps::none, &DiskSteps::sharePdf,
                                       &DiskSteps::pdfName},
                          FullDiskCase{"PrintPages", &DiskSteps::none, &DiskSteps::printPages,
                                       [](DiskSteps& t) {
                                           return QDir(t.folderName()).filePath(QStringLiteral("report_1.png"));
                                       }}),
        screenWidths()),
    [](const ::testing::TestParamInfo<FullDiskRun>& info) {
        return std::string(std::get<0>(info.param).name) + "At" + std::to_string(std::get<1>(info.param));
    });

class ChosenDisk : public FullDiskSteps, public ::testing::WithParamInterface<HandedOnRun>
{
protected:
    ChosenDisk()
        : FullDiskSteps(std::get<1>(GetParam()), std::get<0>(GetParam()).name)
    {
    }

    // Room for the archive and the PDF once freed.
    MountedTmpfs chosenDisk{4 * 1024};
};

// The place chosen is on another disk, which is full: the user is told that place, that its disk
// is full and the room needed, and the file stays in Documents until that room is freed.
TEST_P(ChosenDisk, TellsThePlaceItsFullDiskAndTheRoomNeededAndKeepsTheFile)
{
    if (!chosenDisk.mounted())
        GTEST_SKIP() << "mounting a disk of the test's own takes root";
    const HandedOnCase& c = std::get<0>(GetParam());
    const QString chosen = chosenDisk.filePath(QStringLiteral("chosen"));
    ASSERT_TRUE(chosenDisk.fill());
    c.step(*this);
    const QByteArray written = contentOf(c.written(*this));
    ASSERT_FALSE(written.isEmpty()) << "nothing was written in Documents";

    ASSERT_NO_FATAL_FAILURE(chooseInSaveDialog(chosen));

    const QString told = alertsOfTheStep(QStringLiteral("full")).join(u'\n');
    EXPECT_TRUE(told.contains(QDir::toNativeSeparators(chosen))) << told.toStdString();
    EXPECT_TRUE(told.contains(QStringLiteral("the disk is full"))) << told.toStdString();
    EXPECT_FALSE(told.contains(QStringLiteral("/proc/self/fd"))) << told.toStdString();
    EXPECT_FALSE(told.contains(QStringLiteral("Unknown error"))) << told.toStdString();
    const auto needed = neededRoom(told);
    ASSERT_TRUE(needed.has_value()) << "no room needed in: " << told.toStdString();
    EXPECT_TRUE(contentOf(c.written(*this)) == written) << "the file in Documents is gone or changed";
    EXPECT_EQ(QDir(chosenDisk.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral(".filler")});

    // The room the text asks for is enough.
    ASSERT_TRUE(chosenDisk.free(needed->second));
    c.step(*this);
    ASSERT_NO_FATAL_FAILURE(chooseInSaveDialog(chosen));
    const QStringList again = alertsOfTheStep(QStringLiteral("freed"));
    EXPECT_TRUE(again.isEmpty()) << "freeing " << needed->second << " bytes was not enough: "
                                 << again.join(u'\n').toStdString();
    EXPECT_FALSE(contentOf(chosen).isEmpty());
}

// The place chosen is on a read-only disk: the user is told so, with what to do about that, and
// the file stays in Documents.
TEST_P(ChosenDisk, TellsThePlaceAndThatItsDiskIsReadOnlyAndKeepsTheFile)
{
    if (!chosenDisk.mounted())
        GTEST_SKIP() << "mounting a disk of the test's own takes root";
    const HandedOnCase& c = std::get<0>(GetParam());
    const QString chosen = chosenDisk.filePath(QStringLiteral("chosen"));
    ASSERT_TRUE(chosenDisk.setReadOnly(true));
    c.step(*this);
    const QByteArray written = contentOf(c.written(*this));
    ASSERT_FALSE(written.isEmpty()) << "nothing was written in Documents";

    ASSERT_NO_FATAL_FAILURE(chooseInSaveDialog(chosen));

    const QString told = alertsOfTheStep(QStringLiteral("readonly")).join(u'\n');
    for (const QString& part : {QDir::toNativeSeparators(chosen), QStringLiteral("the disk is read-only"),
                                QStringLiteral("Have the disk mounted for writing")})
        EXPECT_TRUE(told.contains(part)) << "missing \"" << part.toStdString() << "\" in: " << told.toStdString();
    EXPECT_FALSE(told.contains(QStringLiteral("full"))) << told.toStdString();
    EXPECT_TRUE(contentOf(c.written(*this)) == written) << "the file in Documents is gone or changed";
    EXPECT_FALSE(QFileInfo::exists(chosen));
}

INSTANTIATE_TEST_SUITE_P(
    MovedExportCopiedPdf, ChosenDisk,
    handedOnRuns(), handedOnRunName);

} // namespace
} // namespace corvana::test
