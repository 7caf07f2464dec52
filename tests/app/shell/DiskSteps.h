#pragma once

// What the user does with a recorded test whose Documents folder is on a disk of the test's own:
// import, export, share the PDF, print; and what they are told when a step fails.

#include "app/patients/UIHistoryTableViewCell.h"
#include "app/records/RecordStore.h"
#include "app/records/StressImportExportObject.h"
#include "app/records/StressTest.h"
#include "app/report/UIReportViewController.h"
#include "app/shell/AppDelegate.h"
#include "platform/documents/DocumentsFolder.h"
#include "tests/app/report/RecordedReportTest.h"
#include "tests/app/shell/ShellFixture.h"
#include "tests/support/OffscreenScreen.h"
#include "tests/support/OpenAlerts.h"
#include "tests/support/ShownTexts.h"

#include <QFileDialog>
#include <QTemporaryDir>

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <tuple>

namespace corvana::test {

inline constexpr float kReportScale = 0.4f;

// The steps of the user on a screen `width` wide, with a recorded test in a Documents folder on
// a small disk of the test's own, which the test makes fail as it needs.
class DiskSteps : public OffscreenScreen, public ShellTest
{
protected:
    // All three screens are 16:9.
    // The alerts' screenshots are named after `name`.
    DiskSteps(int width, const QString& name)
        : OffscreenScreen(QSize(width, width * 9 / 16))
        , name_(name)
    {
        screenWidth = width;
    }

    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(ShellTest::SetUp());
        const QString disk = documentsDisk();
        if (disk.isEmpty())
            GTEST_SKIP() << "mounting a disk of the test's own takes root";
        ASSERT_TRUE(QDir(disk).mkdir(QStringLiteral("Documents")));
        qputenv("CORVANA_DOCUMENTS", QDir(disk).filePath(QStringLiteral("Documents")).toUtf8());
        RecordStore::close();
        RecordedShape shape;
        shape.stageSeconds = {120, 120, 60};
        stress = RecordedTestMaker::make(RecordedTestMaker::patient(), files, shape);
        ASSERT_NE(stress, nullptr);
        ASSERT_TRUE(stress->save());
    }
    // The top folder of the disk that holds the Documents folder; empty when it could not be mounted.
    virtual QString documentsDisk() const = 0;
    void TearDown() override
    {
        closeTopLevels();
        window.reset();
        row.reset();
        delegate.reset();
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
                QStringLiteral("%1_%2_%3_%4").arg(name_, when).arg(screenWidth).arg(told.size());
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
    // The program launched on the Documents folder, showing the test.
    void openInTheProgram()
    {
        if (!delegate) {
            delegate = std::make_unique<AppDelegate>();
            ASSERT_TRUE(delegate->launch(noPrograms.path(), screenWidth, &settings(), silentPrintPort()))
                << delegate->launchProblem().toStdString();
            // No print service runs beside it, as it warns: that is not the step's to tell.
            ASSERT_TRUE(waitUntil([] { return visibleAlert() == AppDelegate::kPrinterMessage; }))
                << "no warning of the missing print service";
            closeAlerts();
            delegate->window()->show();
            delegate->viewController()->openStressTestWithURI(stress->URI());
        }
    }
    // The test's resting ECG, exported from the menu of the program.
    void exportPretestEcg()
    {
        openInTheProgram();
        if (delegate)
            delegate->action(AppDelegate::Command::ExportPretestECG)->trigger();
    }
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
    QString pretestEcgName() const
    {
        return QDir::toNativeSeparators(documentsPath(
            AppDelegate::pretestECGFileName(stress->patient()->name(), stress->staticECG()->rate())));
    }
    QString pdfName() const { return QDir::toNativeSeparators(documentsPath(stress->exportPDFSuggestFileName())); }

    QString name_;
    QTemporaryDir elsewhere;
    QString picked;
    NSStressTestDataManager files;
    StressTest* stress = nullptr;
    std::unique_ptr<UIHistoryTableViewCell> row;
    std::unique_ptr<UIReportViewController> window;
    QTemporaryDir noPrograms;
    std::unique_ptr<AppDelegate> delegate;
};

// A file the step writes in Documents, then hands on to the place the user chooses in its save
// dialog.
struct HandedOnCase
{
    const char* name;
    std::function<void(DiskSteps&)> step;
    // The file in Documents.
    std::function<QString(DiskSteps&)> written;
};

// Each of them on a screen of each width.
using HandedOnRun = std::tuple<HandedOnCase, int>;

inline void PrintTo(const HandedOnRun& run, std::ostream* out)
{
    *out << std::get<0>(run).name << " at " << std::get<1>(run);
}

// The widths of the screens each case is looked at on.
inline auto screenWidths()
{
    return ::testing::Values(1366, 1920, 2560);
}

// The export moved, the PDF copied and the resting ECG's export moved.
inline auto handedOnCases()
{
    return ::testing::Values(HandedOnCase{"MovedExport", &DiskSteps::exportArchive, &DiskSteps::archiveName},
                             HandedOnCase{"CopiedPdf", &DiskSteps::sharePdf, &DiskSteps::pdfName},
                             HandedOnCase{"MovedPretestEcg", &DiskSteps::exportPretestEcg,
                                          &DiskSteps::pretestEcgName});
}

inline auto handedOnRuns()
{
    return ::testing::Combine(handedOnCases(), screenWidths());
}

inline std::string handedOnRunName(const ::testing::TestParamInfo<HandedOnRun>& info)
{
    return std::string(std::get<0>(info.param).name) + "At" + std::to_string(std::get<1>(info.param));
}

inline QByteArray contentOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Answers the open save dialog with the path.
inline void chooseInSaveDialog(const QString& path)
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

} // namespace corvana::test
