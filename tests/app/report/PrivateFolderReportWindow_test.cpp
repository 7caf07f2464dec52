// The report window hands out only what it wrote: the PDF Share copies and the pages Print sends
// wait in Documents while the user picks a place or a printer, and what another account puts at
// their names meanwhile is neither copied nor printed.
#include "app/report/UIReportViewController.h"
#include "platform/documents/DocumentsFolder.h"
#include "tests/app/report/PageImages.h"
#include "tests/app/report/RecordedReportTest.h"
#include "tests/app/report/ReportWindowRecords.h"
#include "tests/support/ForeignEntry.h"
#include "tests/support/OpenAlerts.h"
#include "tests/support/UserInput.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QImage>
#include <QPrintDialog>
#include <QPrinter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace corvana {
namespace {

class PrivateFolderReportWindow : public test::ReportWindowRecords
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(ReportWindowRecords::SetUp());
        if (::geteuid() != 0)
            GTEST_SKIP() << "an entry of another account takes root to make";
        test::RecordedShape shape;
        shape.stageSeconds = {60};
        stress = test::RecordedTestMaker::make(test::RecordedTestMaker::patient(), files, shape);
        ASSERT_NE(stress, nullptr);
        ASSERT_TRUE(stress->save());
        include({QStringLiteral("Print_SummaryReport")});
    }

    // Another account's file of `bytes` at `path`, where the program's own stood.
    static void takenByAnother(const QString& path, const QByteArray& bytes)
    {
        ASSERT_TRUE(QFile::rename(path, path + QStringLiteral(".moved")));
        QFile theirs(path);
        ASSERT_TRUE(theirs.open(QIODevice::WriteOnly));
        ASSERT_EQ(theirs.write(bytes), bytes.size());
        theirs.close();
        ASSERT_TRUE(test::givenToNobody(path));
    }
};

TEST_F(PrivateFolderReportWindow, ShareCopiesOnlyThePdfItWrote)
{
    UIReportViewController& w = open();
    w.shareButtonAction();
    auto* dialog = test::waitForVisible<QFileDialog>();
    ASSERT_NE(dialog, nullptr) << "Share asked for no place";
    const QString pdf = documentsPath(stress->exportPDFSuggestFileName());
    ASSERT_NO_FATAL_FAILURE(takenByAnother(pdf, "theirs"));
    QTemporaryDir chosen;
    const QString target = chosen.filePath(QStringLiteral("shared.pdf"));

    emit dialog->fileSelected(target);
    const QStringList told = test::closeAlerts();
    dialog->close();

    EXPECT_FALSE(QFileInfo::exists(target)) << "another account's file was handed out";
    EXPECT_TRUE(test::isNobodys(pdf + QStringLiteral(".replaced"))) << "their file was not set aside";
    EXPECT_TRUE(test::toldAsNobodys(pdf)) << SharedFolder::replacedEntries().join(u'\n').toStdString();
    EXPECT_TRUE(told.join(u'\n').contains(QStringLiteral("The PDF could not be copied to"))) << told.join(u'\n').toStdString();
}

// The folder moves away while the print dialog is open, and another account's link at its name
// leads to a page of its own.
TEST_F(PrivateFolderReportWindow, PrintSendsThePagesItWroteWhateverStandsAtTheFoldersNameMeanwhile)
{
    UIReportViewController& w = open();
    w.printButtonAction();
    auto* dialog = test::waitForVisible<QPrintDialog>();
    ASSERT_NE(dialog, nullptr) << "Print showed no dialog";
    const QString folder = documentsPath(stress->folder());
    QTemporaryDir elsewhere;
    QImage forged(8, 8, QImage::Format_RGB32);
    forged.fill(Qt::red);
    ASSERT_TRUE(forged.save(elsewhere.filePath(QStringLiteral("report_1.png"))));
    ASSERT_TRUE(QFile::rename(folder, docs.filePath(QStringLiteral("moved"))));
    ASSERT_TRUE(QFile::link(elsewhere.path(), folder));
    ASSERT_TRUE(test::givenToNobody(folder));
    QTemporaryDir out;
    const QString printed = out.filePath(QStringLiteral("printed.pdf"));
    dialog->printer()->setOutputFormat(QPrinter::PdfFormat);
    dialog->printer()->setOutputFileName(printed);

    dialog->accept();

    const QString pdf = dialog->printer()->outputFileName();
    ASSERT_TRUE(test::waitUntil([&] { return QFileInfo(pdf).size() > 0; })) << "nothing printed to " << pdf.toStdString();
    const QStringList images = test::toolOutput(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf})
                                   .split(u'\n', Qt::SkipEmptyParts)
                                   .mid(2);
    ASSERT_EQ(images.size(), 1) << images.join(u'\n').toStdString();
    const QStringList columns = images.first().simplified().split(u' ');
    EXPECT_GT(columns.value(3).toInt(), 8) << "another account's page was printed: " << images.first().toStdString();
}

} // namespace
} // namespace corvana
