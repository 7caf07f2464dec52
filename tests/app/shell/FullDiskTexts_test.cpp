// With the disk of the Documents folder full (a small file system of the test's own), an import,
// an export and a print that fail tell the user the file as they know it, that the disk is full
// and how much more room is needed, and freeing that much is enough for the same step to work.
// No internal path and no "Unknown error" is shown, nothing is left behind, and what an earlier
// run of the step left at the name stays as it was. So too when the export or the PDF is handed on
// to a full disk of the user's choosing.
#include "app/patients/UIHistoryTableViewCell.h"
#include "app/records/RecordStore.h"
#include "app/records/StressImportExportObject.h"
#include "app/records/StressTest.h"
#include "app/report/UIReportViewController.h"
#include "platform/documents/DocumentsFolder.h"
#include "tests/app/report/RecordedReportTest.h"
#include "tests/app/shell/ShellFixture.h"
#include "tests/support/MountedTmpfs.h"
#include "tests/support/OffscreenScreen.h"
#include "tests/support/OpenAlerts.h"
#include "tests/support/ShownTexts.h"

#include <QCryptographicHash>
#include <QDirIterator>
#include <QFileDialog>
#include <QRegularExpression>
#include <QTemporaryDir>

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
constexpr float kReportScale = 0.4f;

class DiskSteps;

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

// The room a text says is needed, as it says it ("2.3 MB" of "needs 2.3 MB more", the number and
// its unit held together by a no-break space), and in bytes.
std::optional<std::pair<QString, qint64>> neededRoom(const QString& text)
{
    static const QRegularExpression needs(QStringLiteral("needs ((\\d+(?:\\.\\d)?)\u00A0(bytes|kB|MB|GB)) more"));
    const QRegularExpressionMatch match = needs.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    const QString unit = match.captured(3);
    const double scale = unit == QLatin1String("kB")   ? 1e3
                         : unit == QLatin1String("MB") ? 1e6
                         : unit == QLatin1String("GB") ? 1e9
                                                       : 1.0;
    return std::pair(match.captured(1), qint64(std::ceil(match.captured(2).toDouble() * scale)));
}

// The steps of the user on a screen `width` wide, with a recorded test in a Documents folder on
// a small disk of the test's own.
class DiskSteps : public OffscreenScreen, public ShellTest
{
protected:
    // All three screens are 16:9.
    DiskSteps(int width, const char* name)
        : OffscreenScreen(QSize(width, width * 9 / 16))
        , name_(QString::fromLatin1(name))
    {
        screenWidth = width;
    }

    void SetUp() override
    {
        ShellTest::SetUp();
        if (!disk.mounted())
            GTEST_SKIP() << "mounting a disk of the test's own takes root";
        ASSERT_TRUE(QDir(disk.path()).mkdir(QStringLiteral("Documents")));
        qputenv("CORVANA_DOCUMENTS", disk.filePath(QStringLiteral("Documents")).toUtf8());
        RecordStore::close();
        RecordedShape shape;
        shape.stageSeconds = {120, 120, 60};
        stress = RecordedTestMaker::make(RecordedTestMaker::patient(), files, shape);
        ASSERT_NE(stress, nullptr);
        ASSERT_TRUE(stress->save());
    }
    void TearDown() override
    {
        closeTopLevels();
        window.reset();
        row.reset();
        ShellTest::TearDown();
    }

public:
    // What the step told, each alert's text and its detail, each alert looked at whole on the
    // screen; its file dialog closed.
    QStringList alertsOfTheStep(const QString& when) const
    {
        QStringList told;
        for (QMessageBox* box : openAlerts()) {
            const QString shot =
                QStringLiteral("full_disk_%1_%2_%3_%4").arg(name_, when).arg(screenWidth).arg(told.size());
            saveScreenshot(box, shot);
            EXPECT_TRUE(box->screen()->availableGeometry().contains(box->frameGeometry()))
                << shot.toStdString() << " leaves the screen";
            const QStringList faults = textFaults(box, seenTexts(box));
            EXPECT_TRUE(faults.isEmpty()) << shot.toStdString() << ": " << faults.join(u'\n').toStdString();
            told.append(QStringList{box->text(), box->informativeText()}.join(u'\n').trimmed());
        }
        closeAlerts();
        closeTopLevels();
        QCoreApplication::processEvents();
        return told;
    }

    void importArchive()
    {
        if (picked.isEmpty()) {
            // Written where the user keeps archives, on another disk, while there was room.
            picked = elsewhere.filePath(QStringLiteral("Keller good.trevan"));
            QString error;
            EXPECT_TRUE(StressImportExportObject::exportStressTest(*stress, picked, &error)) << error.toStdString();
        }
        screen().importArchive(picked);
    }
    void exportArchive()
    {
        if (!row) {
            row = std::make_unique<UIHistoryTableViewCell>(QSizeF(1000, 90), 0.5f);
            row->setTest(stress->URI(), stress);
        }
        row->exportButtonAction();
    }
    UIReportViewController& report()
    {
        if (!window) {
            window = std::make_unique<UIReportViewController>(&files, kReportScale);
            window->setTest(stress);
            window->show();
            QApplication::processEvents();
        }
        return *window;
    }
    void sharePdf() { report().shareButtonAction(); }
    void printPages() { report().writePrintPages(); }

    QString archiveName() const
    {
        return QDir::toNativeSeparators(documentsPath(stress->exportStressSuggestFileName()));
    }
    static qint64 none(DiskSteps&) { return 0; }
    // Room for the test's record written anew beside the one there, not for its archive.
    qint64 roomForTheRecord()
    {
        constexpr qint64 kPage = 4096;
        const qint64 record = QFileInfo(QDir(folderName()).filePath(QStringLiteral("info"))).size();
        const qint64 archive = QFileInfo(archiveName()).size();
        EXPECT_GT(archive, 2 * (record + kPage)) << "the archive would fit where its record does";
        return (record + kPage - 1) / kPage * kPage + kPage;
    }

    QString folderName() const { return QDir::toNativeSeparators(documentsPath(stress->folder())); }
    QString pdfName() const { return QDir::toNativeSeparators(documentsPath(stress->exportPDFSuggestFileName())); }

    QString name_;
    MountedTmpfs disk{kDiskKilobytes};
    QTemporaryDir elsewhere;
    QString picked;
    NSStressTestDataManager files;
    StressTest* stress = nullptr;
    std::unique_ptr<UIHistoryTableViewCell> row;
    std::unique_ptr<UIReportViewController> window;
};

// Each case on a screen of each width.
using FullDiskRun = std::tuple<FullDiskCase, int>;

void PrintTo(const FullDiskRun& run, std::ostream* out)
{
    *out << std::get<0>(run).name << " at " << std::get<1>(run);
}

class FullDocumentsDisk : public DiskSteps, public ::testing::WithParamInterface<FullDiskRun>
{
protected:
    FullDocumentsDisk()
        : DiskSteps(std::get<1>(GetParam()), std::get<0>(GetParam()).name)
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
        ::testing::Values(1366, 1920, 2560)),
    [](const ::testing::TestParamInfo<FullDiskRun>& info) {
        return std::string(std::get<0>(info.param).name) + "At" + std::to_string(std::get<1>(info.param));
    });

// A file the step writes in Documents, then hands on to the place the user chooses in its save
// dialog.
struct HandedOnCase
{
    const char* name;
    std::function<void(DiskSteps&)> step;
    // The file in Documents.
    std::function<QString(DiskSteps&)> written;
};

using HandedOnRun = std::tuple<HandedOnCase, int>;

void PrintTo(const HandedOnRun& run, std::ostream* out)
{
    *out << std::get<0>(run).name << " at " << std::get<1>(run);
}

QByteArray contentOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Answers the open save dialog with the path.
void chooseInSaveDialog(const QString& path)
{
    QFileDialog* dialog = nullptr;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* found = qobject_cast<QFileDialog*>(widget); found && found->isVisible())
            dialog = found;
    }
    ASSERT_NE(dialog, nullptr) << "no save dialog is open";
    dialog->selectFile(path);
    static_cast<QDialog*>(dialog)->accept();
    // The export moves its archive once the dialog has gone.
    QCoreApplication::processEvents();
}

class ChosenDisk : public DiskSteps, public ::testing::WithParamInterface<HandedOnRun>
{
protected:
    ChosenDisk()
        : DiskSteps(std::get<1>(GetParam()), std::get<0>(GetParam()).name)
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
    ::testing::Combine(
        ::testing::Values(HandedOnCase{"MovedExport", &DiskSteps::exportArchive, &DiskSteps::archiveName},
                          HandedOnCase{"CopiedPdf", &DiskSteps::sharePdf, &DiskSteps::pdfName}),
        ::testing::Values(1366, 1920, 2560)),
    [](const ::testing::TestParamInfo<HandedOnRun>& info) {
        return std::string(std::get<0>(info.param).name) + "At" + std::to_string(std::get<1>(info.param));
    });

} // namespace
} // namespace corvana::test
