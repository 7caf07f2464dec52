#include "app/records/BPResult.h"
#include "app/records/ManualEvent.h"
#include "app/records/Patient.h"
#include "app/records/StaticLevel.h"
#include "app/records/STStressResult.h"
#include "app/report/UIReportBriefSTControlView.h"
#include "app/report/UIReportBriefView.h"
#include "ecgtools/controls/UIStandardButton.h"
#include "ecgtools/controls/UIStandardCheckBoxButton.h"
#include "ecgtools/controls/UIStandardInputTextField.h"
#include "ecgtools/controls/UIStandardNameInputLabel.h"
#include "app/records/NSStressTestDataManager.h"
#include "app/records/StressTest.h"
#include "app/records/StressTestLevel.h"
#include "app/report/ReportOutput.h"
#include "app/report/UIReportBaseObject.h"
#include "app/report/UIReportPagePreview.h"
#include "app/report/UIReportPreviewPane.h"
#include "app/report/UIReportSummeryViewController.h"
#include "app/report/UIReportTableView.h"
#include "app/report/UIReportTabularSummeryTableViewCell.h"
#include "app/report/UIReportTabularSummeryView.h"
#include "app/report/UIReportViewController.h"
#include "app/report/UIItemSelectorTableViewCell.h"
#include "app/report/UIItemsSelectorViewController.h"
#include "app/records/StressTestPages.h"
#include "ecgtools/controls/StandardStateButton.h"
#include "ecgtools/controls/UIStandardInputTextView.h"
#include "app/settings/zkStressTestGlobal.h"
#include "ecgtools/controls/UIStandardPageControlView.h"
#include "ecgtools/controls/UIStandardSelectButton.h"
#include "platform/documents/DocumentsFolder.h"
#include "tests/app/report/CaptionInk.h"
#include "tests/app/report/PageImages.h"
#include "tests/app/report/RecordedReportTest.h"
#include "tests/app/report/ReportWindowRecords.h"
#include "tests/support/OpenAlerts.h"
#include "tests/support/UserInput.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QPrinter>
#include <QProcess>
#include <QSignalSpy>
#include <QFileDialog>
#include <QRegularExpression>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace corvana {
namespace {

// What a pick in the pull-down does.
void pick(UIStandardSelectButton* selector, int entry)
{
    const NSItemObject item = selector->availableItems().at(entry);
    selector->setTitle(item.str());
    selector->setInner(item.inner());
    selector->changedHandler()(item.str());
}

// The summed channel differences of two pictures of one size and format.
qint64 difference(const QImage& a, const QImage& b)
{
    qint64 sum = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.bytesPerLine(); ++x)
            sum += std::abs(int(a.constScanLine(y)[x]) - int(b.constScanLine(y)[x]));
    return sum;
}

QString run(const QString& program, const QStringList& arguments)
{
    return test::toolOutput(program, arguments);
}

class ReportWindow : public test::ReportWindowRecords
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(ReportWindowRecords::SetUp());
        test::RecordedShape shape;
        shape.warmSeconds = 20;
        shape.stageSeconds = {120, 120, 60};
        stress = test::RecordedTestMaker::make(test::RecordedTestMaker::patient(), files, shape);
        ASSERT_NE(stress, nullptr);
        ASSERT_TRUE(stress->save());
        portrait();
        include({});
    }
    static void portrait() { orientation(false); }

    // The page-number corner as the sheet would show it labelled "number/total".
    static QImage expectedLabel(const QImage& page, const QImage& sheet, int number, int total)
    {
        QImage corner = sheet.convertToFormat(page.format());
        QPainter painter(&corner);
        UIReportBaseObject::drawPageNumber(painter, corner.size(), number, total);
        painter.end();
        return corner.copy(UIReportBaseObject::pageLabelRect(corner.size()).toAlignedRect());
    }
    static QImage label(const QImage& page)
    {
        return page.copy(UIReportBaseObject::pageLabelRect(page.size()).toAlignedRect());
    }
};

// The menu rows, each showing its own page kind alone.
TEST_F(ReportWindow, EachMenuRowShowsItsPageKind)
{
    UIReportViewController& w = open();
    UIReportTableView* menu = w.menuTableView();
    ASSERT_EQ(menu->count(), 7);
    const QStringList rows{"Summary", "Tabulars", "Trends", "Cycles", "Stages", "Events", "Disclosure"};
    // Row 0 is marked from the start; it is chosen again last.
    for (int row : {1, 2, 3, 4, 5, 6, 0}) {
        EXPECT_EQ(menu->item(row)->text(), rows[row]);
        menu->setCurrentRow(row);
        QApplication::processEvents();
        EXPECT_EQ(w.currentKind(), row + 1);
        test::keepForLooking(w.grab().toImage(), QStringLiteral("window_%1").arg(rows[row]));
        if (UIReportPreviewPane* pane = w.pane(row + 1)) {
            EXPECT_FALSE(pane->preview()->image().isNull()) << rows[row].toStdString();
        }
    }
    w.openView(9);
    EXPECT_EQ(w.currentKind(), 0);
}

// The on-screen controls reach their page kind: the cycles page control, the stage and event
// pull-downs and the full-disclosure lead.
TEST_F(ReportWindow, OnScreenControlsChangeThePreviewAndTheStoredLead)
{
    UIReportViewController& w = open();
    EXPECT_EQ(w.pane(UIReportViewController::kCycles)->pageControl()->allPageNumber(),
              UIReportSampleCardiacView::pageCount(*stress));
    UIReportPreviewPane* stages = w.pane(UIReportViewController::kStages);
    ASSERT_EQ(stages->selector()->availableItems().size(), UIReportECGView::levels(*stress).size());
    EXPECT_EQ(stages->selector()->title(), QStringLiteral("Supine"));
    w.openView(UIReportViewController::kStages);
    const QImage first = stages->preview()->image();
    ASSERT_FALSE(first.isNull());
    pick(stages->selector(), 2);
    EXPECT_EQ(stages->currentEntry(), 2);
    EXPECT_NE(stages->preview()->image(), first);

    UIReportPreviewPane* events = w.pane(UIReportViewController::kEvents);
    EXPECT_EQ(events->selector()->availableItems().size(), UIReportMarkView::eventsArray(*stress).size());

    UIReportPreviewPane* disclosure = w.pane(UIReportViewController::kDisclosure);
    pick(disclosure->selector(), 10);
    ASSERT_TRUE(w.saveTest());
    EXPECT_EQ(stress->panoLead(), 10);
}

// A page is tens of megabytes: only the pane on screen holds one, made when it is shown and
// let go when another row is chosen; choosing an entry of a hidden pane makes nothing.
TEST_F(ReportWindow, OnlyThePaneOnScreenHoldsItsPage)
{
    UIReportViewController& w = open();
    const auto held = [&w] {
        QList<int> kinds;
        for (int kind = UIReportViewController::kTrends; kind <= UIReportViewController::kDisclosure; ++kind)
            if (!w.pane(kind)->preview()->image().isNull())
                kinds.append(kind);
        return kinds;
    };
    EXPECT_EQ(held(), QList<int>());
    w.openView(UIReportViewController::kCycles);
    EXPECT_EQ(held(), QList<int>{UIReportViewController::kCycles});
    UIReportPreviewPane* stages = w.pane(UIReportViewController::kStages);
    pick(stages->selector(), 2);
    EXPECT_EQ(held(), QList<int>{UIReportViewController::kCycles});
    w.openView(UIReportViewController::kStages);
    EXPECT_EQ(held(), QList<int>{UIReportViewController::kStages});
    EXPECT_EQ(stages->currentEntry(), 2);
    w.openView(UIReportViewController::kSummary);
    EXPECT_EQ(held(), QList<int>());
}

struct NumberingCase
{
    const char* name;
    QStringList sections;
    bool zeroStage;     // a stage that never ran joins the test
    QStringList expected; // what the pages show, in order ("Tabulars" once per tabular page)
};

class ReportNumbering : public ReportWindow, public ::testing::WithParamInterface<NumberingCase>
{
};

// Pages come in report order, numbered 1 … n over the n pages built.
TEST_P(ReportNumbering, PagesComeInOrderNumberedOverThePagesBuilt)
{
    const NumberingCase& c = GetParam();
    if (c.zeroStage) {
        StressTestLevel* never = StressTestLevel::create();
        never->sort = 2.5f;
        never->name = QStringLiteral("Never");
        never->duration = 60.0f;
        never->duration_real = 0.0f;
        never->stresstest = stress;
    }
    include(c.sections);
    UIReportViewController& w = open();
    QStringList expected;
    for (const QString& kind : c.expected)
        for (int k = 0; k < (kind == QLatin1String("Tabulars") ? w.tabularView()->totalPages() : 1); ++k)
            expected.append(kind);

    QStringList captions;
    const QList<QImage> pages = w.buildFullReport(&captions);
    ASSERT_EQ(captions.join(u',').toStdString(), expected.join(u',').toStdString());
    const QImage sheet = UIReportBaseObject::buildBaseImageWithStress(*stress);
    for (int k = 0; k < pages.size(); ++k)
        EXPECT_EQ(label(pages[k]), expectedLabel(pages[k], sheet, k + 1, int(pages.size()))) << "page " << k + 1;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReportNumbering,
    ::testing::Values(
        NumberingCase{"SummaryTabularsTrendsCycles",
                      {"Print_SummaryReport", "Print_TabularsReport", "Print_TrendReport", "Print_CyclesReport"},
                      false, {"Summary", "Tabulars", "Trends", "Cycles"}},
        NumberingCase{"WithoutSummaryTabularsComeFirst", {"Print_TabularsReport", "Print_TrendReport"}, false,
                      {"Tabulars", "Trends"}},
        NumberingCase{"StageThatNeverRanHasNoPage", {"Print_PreTest", "Print_Stress"}, true,
                      {"Supine", "Warm up", "Stage 1", "Stage 2"}},
        NumberingCase{"RecoveryFollowsItsOwnChoice", {"Print_Recovery", "Print_PanoReport"}, false,
                      {"Recovery 1", "Disclosure"}}),
    [](const ::testing::TestParamInfo<NumberingCase>& info) { return std::string(info.param.name); });

// Every event gets a page, also one whose print mark is off.
TEST_F(ReportWindow, EveryEventGetsAPageWhateverItsPrintMark)
{
    for (StoredObject* event : UIReportMarkView::eventsArray(*stress))
        if (auto* mark = dynamic_cast<ManualEvent*>(event))
            mark->print = false;
    include({"Print_Mark"});
    QStringList captions;
    EXPECT_EQ(open().buildFullReport(&captions).size(), UIReportMarkView::eventsArray(*stress).size());
    EXPECT_TRUE(captions.first().contains(QStringLiteral("Manual"))) << captions.first().toStdString();
}

// Nothing included: no file is written and the clinician is told.
TEST_F(ReportWindow, NothingIncludedIsToldForPrintAndPdf)
{
    UIReportViewController& w = open();
    EXPECT_TRUE(w.writePrintPages().isEmpty());
    EXPECT_EQ(test::closeAlerts(), QStringList{QStringLiteral("Nothing for print.")});
    w.shareButtonAction();
    EXPECT_EQ(test::closeAlerts(), QStringList{QStringLiteral("Nothing for PDF.")});
    EXPECT_FALSE(QFileInfo::exists(documentsPath(stress->exportPDFSuggestFileName())));
}

// The print path: PNG pages in the test's folder, then a printer receiving one page each.
TEST_F(ReportWindow, PrintWritesNumberedPngPagesAndPrintsThem)
{
    include({"Print_SummaryReport", "Print_TrendReport", "Print_Stress"});
    UIReportViewController& w = open();
    const QString folder = documentsPath(stress->folder());
    QDir().mkpath(folder);
    // An earlier, longer print of the same test: its extra pages stay.
    for (int k : {1, 9})
        QFile(QDir(folder).filePath(QStringLiteral("report_%1.png").arg(k))).open(QIODevice::WriteOnly);
    const QStringList paths = w.writePrintPages();
    ASSERT_EQ(paths.size(), 4); // summary, trends, two stages
    for (int k = 0; k < paths.size(); ++k) {
        EXPECT_EQ(paths[k], QDir(folder).filePath(QStringLiteral("report_%1.png").arg(k + 1)));
        EXPECT_FALSE(QImage(paths[k]).isNull()) << paths[k].toStdString();
    }
    EXPECT_TRUE(QFileInfo::exists(QDir(folder).filePath(QStringLiteral("report_9.png"))));

    QPrinter printer(QPrinter::HighResolution);
    zkStressTestGlobal::configurePrinter(printer, QString::fromLatin1(zkStressTestGlobal::kReportJobName), false);
    EXPECT_EQ(printer.docName(), QStringLiteral("Corvana Report"));
    const QString printed = docs.filePath(QStringLiteral("printed.pdf"));
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(printed);
    ASSERT_TRUE(zkStressTestGlobal::printImagesTo(printer, paths));
    EXPECT_TRUE(run(QStringLiteral("pdfinfo"), {printed}).contains(QRegularExpression(QStringLiteral("Pages:\\s+4\\b"))));
    EXPECT_TRUE(test::closeAlerts().isEmpty());
}

// A page that cannot be written is told, not passed to the printer.
TEST_F(ReportWindow, UnwritablePagesAreTold)
{
    include({"Print_SummaryReport"});
    UIReportViewController& w = open();
    const QString folder = documentsPath(stress->folder());
    QDir().mkpath(QDir(folder).filePath(QStringLiteral("report_1.png")));
    EXPECT_TRUE(w.writePrintPages().isEmpty());
    const QStringList alerts = test::closeAlerts();
    ASSERT_EQ(alerts.size(), 1);
    EXPECT_TRUE(alerts.first().contains(QStringLiteral("report_1.png"))) << alerts.first().toStdString();
}

// A folder name from an imported archive that would lead outside Documents is refused.
TEST_F(ReportWindow, FolderNamesThatLeaveDocumentsAreRefused)
{
    include({"Print_SummaryReport"});
    for (const char* name : {"../outside", "..", "a/b", ""}) {
        stress->folder = QString::fromLatin1(name);
        UIReportViewController& w = open();
        EXPECT_TRUE(w.writePrintPages().isEmpty()) << name;
        EXPECT_EQ(test::closeAlerts().size(), 1) << name;
    }
    EXPECT_FALSE(QFileInfo::exists(docs.filePath(QStringLiteral("../outside/report_1.png"))));
}

struct PdfCase
{
    const char* name;
    bool landscape;
    const char* size;
};

class ReportPdf : public ReportWindow, public ::testing::WithParamInterface<PdfCase>
{
};

// The whole report as one PDF: a page per report page on A4 paper, its ECG at 300 dpi, small
// enough to be mailed, and searchable for who and what.
TEST_P(ReportPdf, WholeReportIsOneSearchablePdf)
{
    orientation(GetParam().landscape);
    include({"Print_SummaryReport", "Print_TabularsReport", "Print_TrendReport", "Print_CyclesReport", "Print_PreTest",
             "Print_Stress", "Print_Recovery", "Print_Mark", "Print_PanoReport"});
    UIReportViewController& w = open();
    const int pages = int(w.buildFullReport().size());
    QString error;
    const QString path = w.buildPDF(&error);
    ASSERT_FALSE(path.isEmpty()) << error.toStdString();
    EXPECT_EQ(path, documentsPath(QStringLiteral("Corvana_Anna_Keller_20260302_093000.pdf")));
    if (const QByteArray look = qgetenv("CORVANA_PAGE_PNG"); !look.isEmpty())
        QFile::copy(path, QString::fromLocal8Bit(look) + QStringLiteral("/report_%1.pdf").arg(QLatin1String(GetParam().name)));
    const QString info = run(QStringLiteral("pdfinfo"), {path});
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+%1\\b").arg(pages)))) << info.toStdString();
    EXPECT_TRUE(info.contains(QString::fromLatin1(GetParam().size))) << info.toStdString();
    EXPECT_LE(QFileInfo(path).size(), 4 * 1024 * 1024);
    // Every page image lies at the page's own 11.811 px/mm: "x-ppi y-ppi" read 300 300.
    const QStringList images = run(QStringLiteral("pdfimages"), {QStringLiteral("-list"), path})
                                   .split(u'\n', Qt::SkipEmptyParts)
                                   .mid(2);
    EXPECT_EQ(images.size(), pages);
    for (const QString& image : images)
        EXPECT_TRUE(image.contains(QRegularExpression(QStringLiteral("\\s300\\s+300\\s")))) << image.toStdString();
    const QString text = run(QStringLiteral("pdftotext"), {path, QStringLiteral("-")});
    for (const char* expected : {"Anna Keller", "Bruce", "Supine", "Stage 1", "Stage 2", "Recovery 1", "Trends"})
        EXPECT_TRUE(text.contains(QString::fromLatin1(expected))) << expected;
}

INSTANTIATE_TEST_SUITE_P(Paper, ReportPdf,
                         ::testing::Values(PdfCase{"Portrait", false, "595.276 x 841.89 pts (A4)"},
                                           PdfCase{"Landscape", true, "841.89 x 595.276 pts (A4)"}),
                         [](const ::testing::TestParamInfo<PdfCase>& info) { return std::string(info.param.name); });

// The print dialog's "Print to File" and Share write one report alike: as many pages, its ECG at
// 300 dpi, in files of about one size. The printer's own PDF writer made it ten times larger.
TEST_F(ReportWindow, PrintToFileIsAsLargeAsShare)
{
    include({"Print_SummaryReport", "Print_TabularsReport", "Print_TrendReport", "Print_CyclesReport", "Print_PreTest",
             "Print_Stress", "Print_Recovery", "Print_Mark", "Print_PanoReport"});
    UIReportViewController& w = open();
    const QStringList paths = w.writePrintPages();
    ASSERT_FALSE(paths.isEmpty());
    QPrinter printer(QPrinter::HighResolution);
    zkStressTestGlobal::configurePrinter(printer, QString::fromLatin1(zkStressTestGlobal::kReportJobName), false);
    printer.setPageSize(QPageSize(QPageSize::A4));
    const QString printed = docs.filePath(QStringLiteral("printed.pdf"));
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(printed);
    ASSERT_TRUE(zkStressTestGlobal::printImagesTo(printer, paths));
    QString error;
    const QString shared = w.buildPDF(&error);
    ASSERT_FALSE(shared.isEmpty()) << error.toStdString();

    const QRegularExpression pages(QStringLiteral("Pages:\\s+%1\\b").arg(paths.size()));
    for (const QString& pdf : {printed, shared}) {
        const QString info = run(QStringLiteral("pdfinfo"), {pdf});
        EXPECT_TRUE(info.contains(pages)) << pdf.toStdString() << ": " << info.toStdString();
        EXPECT_TRUE(info.contains(QStringLiteral("595.276 x 841.89 pts (A4)"))) << info.toStdString();
        const QStringList images = run(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf})
                                       .split(u'\n', Qt::SkipEmptyParts)
                                       .mid(2);
        for (const QString& image : images)
            EXPECT_TRUE(image.contains(QRegularExpression(QStringLiteral("\\s300\\s+300\\s")))) << image.toStdString();
    }
    const double ratio = double(QFileInfo(printed).size()) / double(QFileInfo(shared).size());
    EXPECT_LT(ratio, 1.25) << QFileInfo(printed).size() << " bytes printed, " << QFileInfo(shared).size() << " shared";
    EXPECT_GT(ratio, 0.8) << QFileInfo(printed).size() << " bytes printed, " << QFileInfo(shared).size() << " shared";
}

// Print and PDF make their pages one at a time; they hold the very pages of the full report,
// in its order, numbered alike.
TEST_F(ReportWindow, PrintAndPdfHoldTheFullReportPagesInOrder)
{
    include({"Print_SummaryReport", "Print_TrendReport", "Print_Stress"});
    UIReportViewController& w = open();
    // Printing stores the summary first: the pages compared are made after it.
    const QStringList printed = w.writePrintPages();
    QStringList captions;
    const QList<QImage> pages = w.buildFullReport(&captions);
    ASSERT_EQ(pages.size(), 4);
    const auto opaque = [](const QImage& image) { return image.convertToFormat(QImage::Format_RGB888); };

    ASSERT_EQ(printed.size(), pages.size());
    for (int k = 0; k < pages.size(); ++k)
        EXPECT_TRUE(opaque(QImage(printed[k])) == opaque(pages[k])) << "print page " << k + 1;

    QString error;
    const QString path = w.buildPDF(&error);
    ASSERT_FALSE(path.isEmpty()) << error.toStdString();
    const QString prefix = docs.filePath(QStringLiteral("pdfpage"));
    const QImage sheet = UIReportBaseObject::buildBaseImageWithStress(*stress);
    run(QStringLiteral("pdfimages"), {QStringLiteral("-png"), path, prefix});
    for (int k = 0; k < pages.size(); ++k) {
        const QString number = QString::number(k + 1);
        const QString text = run(QStringLiteral("pdftotext"), {QStringLiteral("-f"), number, QStringLiteral("-l"), number,
                                                               path, QStringLiteral("-")});
        EXPECT_TRUE(text.contains(captions[k])) << "pdf page " << k + 1 << ": " << text.toStdString();
        // The PDF holds its pages in a few colours: its label is nearer the right number than the next.
        const QImage embedded = opaque(QImage(QStringLiteral("%1-%2.png").arg(prefix).arg(k, 3, 10, QLatin1Char('0'))));
        const int total = int(pages.size());
        EXPECT_LT(difference(label(embedded), opaque(expectedLabel(pages[k], sheet, k + 1, total))),
                  difference(label(embedded), opaque(expectedLabel(pages[k], sheet, k + 2, total))))
            << "pdf page " << k + 1;
    }
    EXPECT_FALSE(QFileInfo::exists(QStringLiteral("%1-%2.png").arg(prefix).arg(pages.size(), 3, 10, QLatin1Char('0'))));
}

// Share writes the PDF into Documents and copies it where the clinician chooses.
TEST_F(ReportWindow, ShareCopiesThePdfToTheChosenPlace)
{
    include({"Print_SummaryReport"});
    UIReportViewController& w = open();
    w.shareButtonAction();
    QApplication::processEvents();
    auto* dialog = w.findChild<QFileDialog*>();
    ASSERT_NE(dialog, nullptr);
    const QString target = docs.filePath(QStringLiteral("shared.pdf"));
    // What the dialog reports once a place is chosen.
    emit dialog->fileSelected(target);
    dialog->close();
    EXPECT_TRUE(QFileInfo::exists(documentsPath(stress->exportPDFSuggestFileName())));
    EXPECT_TRUE(run(QStringLiteral("pdfinfo"), {target}).contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\b"))));
    EXPECT_TRUE(test::closeAlerts().isEmpty());
}

// Share hands out what the summary form shows: a reason typed, a conclusion picked and an
// angina class chosen just before reach the PDF. Like Print it stores the form first, so that
// the record holds what was handed out, and a later Cancel takes nothing back.
TEST_F(ReportWindow, SharedPdfHoldsTheSummaryAsTheFormShowsIt)
{
    include({"Print_SummaryReport"});
    UIReportViewController& w = open();
    UIReportBriefView* form = w.briefView();
    const QString reason = QStringLiteral("Chest pain on exertion");
    const QString conclusion = QStringLiteral("Positive exercise test");
    QTest::keyClicks(form->testReasonInput(), reason);
    QTest::mouseClick(form->conclusionButton(), Qt::LeftButton);
    auto* picker = test::waitForVisible<UIItemsSelectorViewController>();
    ASSERT_NE(picker, nullptr) << "no phrase list opened for the conclusion";
    for (int row = 0; row < picker->rowCount(); ++row)
        if (picker->cell(row)->string() == conclusion)
            QTest::mouseClick(picker->cell(row), Qt::LeftButton, {}, QPoint(20, 10));
    QTest::mouseClick(picker->confirmButton(), Qt::LeftButton);
    ASSERT_TRUE(form->conclusionInput()->toPlainText().contains(conclusion)) << form->conclusionInput()->toPlainText().toStdString();
    test::pickFromList(form->duckSelectButton(), QStringLiteral("Limiting"));

    QTest::mouseClick(w.shareButton(), Qt::LeftButton);
    QFileDialog* dialog = nullptr;
    ASSERT_TRUE(test::waitUntil([&] { return (dialog = w.findChild<QFileDialog*>()) != nullptr; }, test::kUserWaitMs))
        << "Share opened no place to copy the PDF to";
    const QString target = docs.filePath(QStringLiteral("shared.pdf"));
    // What the dialog reports once a place is chosen.
    emit dialog->fileSelected(target);
    dialog->close();
    ASSERT_TRUE(QFileInfo::exists(target));
    // In the order the page places its texts: a label and its value may share a line.
    const QString text = run(QStringLiteral("pdftotext"), {QStringLiteral("-raw"), target, QStringLiteral("-")});
    for (const QString& expected : {QStringLiteral("Test reason:"), reason, QStringLiteral("Conclusion:"), conclusion,
                                    QStringLiteral("Limiting")})
        EXPECT_TRUE(text.contains(expected)) << expected.toStdString() << " missing from:\n" << text.toStdString();
    EXPECT_TRUE(test::closeAlerts().isEmpty());

    w.cancelButtonAction();
    EXPECT_EQ(stress->testReason(), reason);
    EXPECT_TRUE(stress->conclusion().contains(conclusion)) << stress->conclusion().toStdString();
}

// An event page gives the event's own time, as the tabular row and the trends icon do, not
// the second its strip starts at.
TEST_F(ReportWindow, EventPagesGiveTheEventsOwnTime)
{
    include({"Print_Mark"});
    QStringList captions;
    const QList<QImage> pages = open().buildFullReport(&captions);
    const struct
    {
        const char* caption;
        float second;
    } cases[] = {{"1. Manual", 40.0f}, {"2. ST", 150.0f}, {"3. Max HR", 239.0f}};
    ASSERT_EQ(pages.size(), std::size(cases)) << captions.join(u',').toStdString();
    const int64_t layout = PrintPageSettings::current().layout;
    for (std::size_t k = 0; k < std::size(cases); ++k) {
        SCOPED_TRACE(cases[k].caption);
        EXPECT_EQ(captions[qsizetype(k)], QString::fromLatin1(cases[k].caption));
        const QImage& page = pages[qsizetype(k)];
        test::keepForLooking(page, QStringLiteral("event_time_%1").arg(k + 1));
        const QString event = StressTestPages::timeText(cases[k].second);
        const QString strip = StressTestPages::timeText(
            StressTestPages::eventWindow(cases[k].second, page.width(), StressTestPages::kPaperSpeed, layout).from);
        ASSERT_NE(event, strip);
        const int top = int(UIReportBaseObject::contentTop(page.size()));
        EXPECT_GT(test::captionInkShown(page, top, 1, event, strip), 0.9) << event.toStdString();
        EXPECT_LT(test::captionInkShown(page, top, 1, strip, event), 0.5) << strip.toStdString();
    }
}

// A removal in the tabular table leaves the event pages of the report at once.
TEST_F(ReportWindow, RemovedEventLeavesTheEventPagesAndThePullDown)
{
    include({"Print_Mark"});
    UIReportViewController& w = open();
    const int before = int(w.buildFullReport().size());
    QList<StoredObject*> events = UIReportMarkView::eventsArray(*stress);
    auto* mark = dynamic_cast<ManualEvent*>(events.first());
    ASSERT_NE(mark, nullptr);
    ASSERT_TRUE(stress->removeManualEvent(mark));
    emit w.tabularView()->eventRemoved();
    EXPECT_EQ(int(w.buildFullReport().size()), before - 1);
    EXPECT_EQ(w.pane(UIReportViewController::kEvents)->selector()->availableItems().size(), before - 1);
}

// The angina pick and the ST ticks go into the test as they are made; only Confirm keeps them.
TEST_F(ReportWindow, SummaryChoicesStayOnlyWhenConfirmed)
{
    for (bool confirm : {false, true}) {
        UIReportViewController& w = open();
        const QString angina = stress->printDuckType();
        const QList<UIReportBriefSTControlView*> rows = w.briefView()->stControlViews();
        ASSERT_FALSE(rows.isEmpty());
        ASSERT_FALSE(stress->stResults().isEmpty());
        const QList<bool> ticks = [this] {
            QList<bool> marks;
            for (STStressResult* result : stress->stResults())
                marks.append(result->print());
            return marks;
        }();
        QSignalSpy closed(&w, &UIReportViewController::reportClosed);
        w.briefView()->anginaPicked(QStringLiteral("Limiting"));
        rows.first()->checkButton()->changed();
        ASSERT_EQ(stress->printDuckType(), QStringLiteral("Limiting"));
        if (confirm)
            w.confirmButtonAction();
        else
            w.cancelButtonAction();
        QList<bool> after;
        for (STStressResult* result : stress->stResults())
            after.append(result->print());
        EXPECT_EQ(stress->printDuckType() == QStringLiteral("Limiting"), confirm) << angina.toStdString();
        EXPECT_EQ(after == ticks, !confirm);
        EXPECT_EQ(closed.count(), 1);
    }
}

// The test summary editor reached from the report window as a clinician does: its button, its
// own fields, its own buttons.
class ReportSummaryEditor : public ReportWindow
{
protected:
    UIReportSummeryViewController* openEditor(UIReportViewController& w)
    {
        QPushButton* opener = nullptr;
        for (QPushButton* button : w.findChildren<QPushButton*>())
            if (button->text() == QStringLiteral("Test Summary") && button->isVisible())
                opener = button;
        if (!opener)
            return nullptr;
        QTest::mouseClick(opener, Qt::LeftButton);
        return test::waitForVisible<UIReportSummeryViewController>();
    }
    static void typeOver(QLineEdit* field, const QString& text)
    {
        QTest::mouseClick(field, Qt::LeftButton);
        field->selectAll();
        QTest::keyClicks(field, text);
    }
    static bool closes(QWidget* editor)
    {
        QPointer<QWidget> watched(editor);
        return test::waitUntil([&] { return !watched || !watched->isVisible(); }, test::kUserWaitMs);
    }
    // Whether a row of the on-screen table shows this blood pressure.
    static bool tableShows(const UIReportViewController& w, const QString& pressure)
    {
        for (const UIReportTabularSummeryTableViewCell* cell : w.tabularView()->cells())
            if (cell->label(UIReportTabularSummeryTableViewCell::BP)->text() == pressure)
                return true;
        return false;
    }
};

// A corrected resting pressure is stored, and the summary, its printed page and the table show
// it; leaving the report by Cancel takes none of it back.
TEST_F(ReportSummaryEditor, CorrectedRestingPressureShowsInTheReport)
{
    include({"Print_SummaryReport"});
    UIReportViewController& w = open();
    const QString key = stress->URI();
    ASSERT_FALSE(tableShows(w, QStringLiteral("135/85")));
    UIReportSummeryViewController* editor = openEditor(w);
    ASSERT_NE(editor, nullptr) << "the report window offers no way to the test summary editor";
    EXPECT_EQ(editor->test(), stress);
    test::keepForLooking(editor->grab().toImage(), QStringLiteral("summary_editor_from_report"));
    typeOver(editor->sysStaticInput(), QStringLiteral("135"));
    typeOver(editor->diaStaticInput(), QStringLiteral("85"));
    QTest::mouseClick(editor->confirmButton(), Qt::LeftButton);
    ASSERT_TRUE(closes(editor)) << "Confirm leaves the editor open; alerts: " << test::openAlertTexts().join(u'|').toStdString();

    UIReportBriefView* form = w.briefView();
    EXPECT_EQ(form->bpRestSysInput()->string().toStdString(), "135");
    EXPECT_EQ(form->bpRestDiaInput()->string().toStdString(), "85");
    EXPECT_TRUE(tableShows(w, QStringLiteral("135/85")));
    QString error;
    const QString pdf = w.buildPDF(&error);
    ASSERT_FALSE(pdf.isEmpty()) << error.toStdString();
    const QString text = run(QStringLiteral("pdftotext"), {QStringLiteral("-raw"), pdf, QStringLiteral("-")});
    EXPECT_TRUE(text.contains(QStringLiteral("135/85 mmHg"))) << text.toStdString();

    w.cancelButtonAction();
    window.reset();
    restart();
    const StressTest* stored = Patient::stressTestFrom(key);
    ASSERT_NE(stored, nullptr);
    ASSERT_NE(stored->staticECG(), nullptr);
    for (const BPResult* pressure : {stored->staticECG()->bpResult(), stored->printBPResult()}) {
        ASSERT_NE(pressure, nullptr);
        EXPECT_EQ(pressure->systolic(), 135.0f);
        EXPECT_EQ(pressure->diastolic(), 85.0f);
    }
    EXPECT_TRUE(test::closeAlerts().isEmpty());
}

// "ReCauculate ST" puts the recomputed extreme ST into the summary's rows at once, so that
// neither Confirm (which stores the rows) nor Cancel brings back the value shown before.
TEST_F(ReportSummaryEditor, RecalculatedSTReplacesTheSummaryRows)
{
    for (bool confirm : {true, false}) {
        SCOPED_TRACE(confirm ? "Confirm" : "Cancel");
        // The first binding computes the extreme ST.
        open();
        ASSERT_FALSE(stress->stResults().isEmpty());
        STStressResult* deepest = stress->stResults().first();
        const float measured = deepest->st();
        // A value the recording never had, as a stored result may hold after an edit.
        deepest->st = measured + 0.4f;
        ASSERT_TRUE(stress->save());
        UIReportViewController& w = open();
        UIReportBriefSTControlView* row = w.briefView()->stControlViews().first();
        ASSERT_EQ(row->stResult(), deepest);
        const QString wrong = row->stInputField()->text();

        UIReportSummeryViewController* editor = openEditor(w);
        ASSERT_NE(editor, nullptr) << "the report window offers no way to the test summary editor";
        QTest::mouseClick(editor->resetButton(), Qt::LeftButton);
        ASSERT_EQ(stress->stResults().first(), deepest);
        EXPECT_NEAR(deepest->st(), measured, 1e-4f);
        EXPECT_NE(row->stInputField()->text().toStdString(), wrong.toStdString())
            << "the summary row still shows the value before";
        QTest::mouseClick(editor->cancelButton(), Qt::LeftButton);
        ASSERT_TRUE(closes(editor));

        if (confirm)
            w.confirmButtonAction();
        else
            w.cancelButtonAction();
        EXPECT_NEAR(deepest->st(), measured, 1e-3f);
        window.reset();
    }
}

} // namespace
} // namespace corvana
