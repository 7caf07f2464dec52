// With the disk of the Documents folder full (a small file system of the test's own), an import,
// an export and a print that fail tell the user the file as they know it, that the disk is full
// and how much more room is needed, and freeing that much is enough for the same step to work.
// No internal path and no "Unknown error" is shown, nothing is left behind, and what an earlier
// run of the step left at the name stays as it was.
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

class FullDocumentsDisk;

struct FullDiskCase
{
    const char* name;
    // The room left when the disk is filled, once the step was done with room.
    std::function<qint64(FullDocumentsDisk&)> room;
    // Done as the user does it: once before the disk is filled, leaving its file, then on the
    // full disk, then once the room asked for is freed. It fails where it raises an alert.
    std::function<void(FullDocumentsDisk&)> step;
    // The file the step writes, as the user knows it.
    std::function<QString(FullDocumentsDisk&)> named;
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

// The room a text says is needed, as it says it ("2.3 MB" of "needs 2.3 MB more"), and in bytes.
std::optional<std::pair<QString, qint64>> neededRoom(const QString& text)
{
    static const QRegularExpression needs(QStringLiteral("needs ((\\d+(?:\\.\\d)?) (bytes|kB|MB|GB)) more"));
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

// Each case on a screen of each width.
using FullDiskRun = std::tuple<FullDiskCase, int>;

void PrintTo(const FullDiskRun& run, std::ostream* out)
{
    *out << std::get<0>(run).name << " at " << std::get<1>(run);
}

class FullDocumentsDisk : public OffscreenScreen, public ShellTest, public ::testing::WithParamInterface<FullDiskRun>
{
protected:
    // All three screens are 16:9.
    FullDocumentsDisk()
        : OffscreenScreen(QSize(width(), width() * 9 / 16))
    {
        screenWidth = width();
    }
    static int width() { return std::get<1>(GetParam()); }
    static const FullDiskCase& step() { return std::get<0>(GetParam()); }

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
    static QStringList alertsOfTheStep(const QString& when)
    {
        QStringList told;
        for (QMessageBox* box : openAlerts()) {
            const QString shot = QStringLiteral("full_disk_%1_%2_%3_%4")
                                     .arg(QString::fromLatin1(step().name), when)
                                     .arg(width())
                                     .arg(told.size());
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
    static qint64 none(FullDocumentsDisk&) { return 0; }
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

    MountedTmpfs disk{kDiskKilobytes};
    QTemporaryDir elsewhere;
    QString picked;
    NSStressTestDataManager files;
    StressTest* stress = nullptr;
    std::unique_ptr<UIHistoryTableViewCell> row;
    std::unique_ptr<UIReportViewController> window;
};

TEST_P(FullDocumentsDisk, TellsTheFileTheFullDiskAndTheRoomNeededThenWorksWithThatRoom)
{
    const FullDiskCase& c = step();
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
        ::testing::Values(FullDiskCase{"Import", &FullDocumentsDisk::none, &FullDocumentsDisk::importArchive,
                                       [](FullDocumentsDisk& t) { return t.picked; }},
                          FullDiskCase{"ExportRecord", &FullDocumentsDisk::none, &FullDocumentsDisk::exportArchive,
                                       &FullDocumentsDisk::folderName},
                          FullDiskCase{"ExportArchive", &FullDocumentsDisk::roomForTheRecord,
                                       &FullDocumentsDisk::exportArchive,
                                       &FullDocumentsDisk::archiveName},
                          FullDiskCase{"SharePdf", &FullDocumentsDisk::none, &FullDocumentsDisk::sharePdf,
                                       &FullDocumentsDisk::pdfName},
                          FullDiskCase{"PrintPages", &FullDocumentsDisk::none, &FullDocumentsDisk::printPages,
                                       [](FullDocumentsDisk& t) {
                                           return QDir(t.folderName()).filePath(QStringLiteral("report_1.png"));
                                       }}),
        ::testing::Values(1366, 1920, 2560)),
    [](const ::testing::TestParamInfo<FullDiskRun>& info) {
        return std::string(std::get<0>(info.param).name) + "At" + std::to_string(std::get<1>(info.param));
    });

} // namespace
} // namespace corvana::test
