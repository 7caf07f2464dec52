#include "app/settings/zkStressTestGlobal.h"

#include "platform/documents/DocumentsFolder.h"
#include "tests/app/report/PageImages.h"
#include "tests/support/QtApp.h"
#include "tests/support/TempDocuments.h"

#include <QApplication>
#include <QLineEdit>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace corvana {
namespace {

TEST(zkStressTestGlobal, AScreen2560WideGivesHalfScale)
{
    test::qtApp();
    const float scale = zkStressTestGlobal::scaleForScreenWidth(2560);
    EXPECT_FLOAT_EQ(scale, 0.5f);
    const zkStressTestGlobal global(scale);
    EXPECT_EQ(global.h1Font().pixelSize(), 50);
    EXPECT_FLOAT_EQ(global.bg10mmWidth(), 1.0f);
    EXPECT_FLOAT_EQ(global.bg1mmWidth(), 0.5f);
    EXPECT_EQ(global.bg1mmColor(), QColor(0xeb, 0xec, 0xf0));
}

struct BandCase
{
    float st;
    QRgb rgb;
    float alpha;
};

TEST(zkStressTestGlobal, STBandsIncludeTheirLowerEdge)
{
    const BandCase cases[] = {
        {0.3f, 0xF2DEDF, 1.0f},    {0.1f, 0xEC5E74, 0.5f},  {0.0f, 0xD1E6E6, 1.0f},
        {-0.1f, 0xD1E6E6, 1.0f},   {-0.3f, 0x4881E5, 0.5f}, {-0.31f, 0xDFECFE, 1.0f},
        {std::nanf(""), 0xDFECFE, 1.0f},
    };
    for (const BandCase& c : cases) {
        const QColor colour = zkStressTestGlobal::stToColor(c.st);
        EXPECT_EQ(colour.rgb() & 0xFFFFFF, c.rgb) << c.st;
        EXPECT_NEAR(colour.alphaF(), c.alpha, 1.0 / 255) << c.st;
    }
}

// The scale picture runs from +0.5 mV in its top row to -0.5 mV in its bottom row.
TEST(zkStressTestGlobal, STColourScaleReadsTheRowOfTheLevel)
{
    const QImage picture(QStringLiteral(":/stColor.png"));
    ASSERT_FALSE(picture.isNull());
    const int h = picture.height();
    struct Case
    {
        float st;
        int row;
    };
    const Case cases[] = {
        {0.5f, 0}, {2.0f, 0}, {0.0f, h / 2}, {-0.5f, h - 1}, {-3.0f, h - 1},
        // A level that is no number gets the colour of 0.
        {std::numeric_limits<float>::quiet_NaN(), h / 2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(zkStressTestGlobal::stColor(c.st), picture.pixelColor(0, c.row)) << c.st;
    EXPECT_NE(zkStressTestGlobal::stColor(0.4f), zkStressTestGlobal::stColor(-0.4f));
}

bool hasInk(const QImage& image, const QRect& area)
{
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (qGray(image.pixel(x, y)) < 128)
                return true;
    return false;
}

TEST(zkStressTestGlobal, PageTitleIsCentredAboveAnIndentedText)
{
    test::qtApp();
    QImage page(2000, 800, QImage::Format_RGB32);
    page.fill(Qt::white);
    const QImage titled = zkStressTestGlobal::addPrintReportTitleWithString(
        QStringLiteral("Chest pain at 04:12, ST depression in V5"), page, QStringLiteral("ECG Report City Hospital"));

    ASSERT_EQ(titled.size(), page.size());
    EXPECT_TRUE(hasInk(titled, QRect(900, 10, 200, 92)));     // title across the middle
    EXPECT_FALSE(hasInk(titled, QRect(0, 10, 300, 92)));      // ... not at the edges
    EXPECT_FALSE(hasInk(titled, QRect(0, 102, 60, 40)));      // first line indented
    EXPECT_TRUE(hasInk(titled, QRect(64, 102, 400, 60)));     // text starts after the indent
    EXPECT_FALSE(hasInk(titled, QRect(0, 342, 2000, 458)));   // nothing below the text area
}

TEST(zkStressTestGlobal, PrintingRefusesNoFilesAndUnreadableFiles)
{
    test::qtApp();
    EXPECT_FALSE(zkStressTestGlobal::printWithFiles({}, QStringLiteral("Corvana Report"), true));
    EXPECT_FALSE(zkStressTestGlobal::printWithFiles({QStringLiteral("/nonexistent/report_1.png")},
                                                    QStringLiteral("Corvana Report"), true));
}

TEST(zkStressTestGlobal, PrinterGetsJobNameAndOrientation)
{
    test::qtApp();
    QPrinter printer;
    zkStressTestGlobal::configurePrinter(printer, QString(), true);
    EXPECT_EQ(printer.docName(), QStringLiteral("Corvana"));
    EXPECT_EQ(printer.pageLayout().orientation(), QPageLayout::Landscape);
    EXPECT_EQ(printer.duplex(), QPrinter::DuplexNone);
    zkStressTestGlobal::configurePrinter(printer, QStringLiteral("Corvana Report"), false);
    EXPECT_EQ(printer.docName(), QStringLiteral("Corvana Report"));
    EXPECT_EQ(printer.pageLayout().orientation(), QPageLayout::Portrait);
}

// The report's Print: should the user print to a file, the dialog proposes the Documents
// folder, where the program keeps the user's files, not the home folder.
TEST(zkStressTestGlobal, PrintDialogProposesItsFileInTheDocumentsFolder)
{
    test::qtApp();
    test::TempDocuments docs;
    QImage page(1200, 800, QImage::Format_RGB32);
    page.fill(Qt::white);
    const QString pagePath = docs.filePath(QStringLiteral("report_1.png"));
    ASSERT_TRUE(page.save(pagePath));
    ASSERT_TRUE(zkStressTestGlobal::printWithFiles({pagePath}, QStringLiteral("Corvana Report"), true));

    QPrintDialog* dialog = nullptr;
    ASSERT_TRUE(test::waitUntil([&] {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* shown = qobject_cast<QPrintDialog*>(widget); shown && shown->isVisible())
                dialog = shown;
        return dialog != nullptr;
    })) << "the print dialog opens";
    QStringList proposed;
    for (const QLineEdit* field : dialog->findChildren<QLineEdit*>())
        if (field->text().startsWith(u'/'))
            proposed << field->text();
    const QPrinter* printer = dialog->printer();
    EXPECT_EQ(printer->docName(), QStringLiteral("Corvana Report"));
    EXPECT_EQ(printer->pageLayout().orientation(), QPageLayout::Landscape) << "the set-up stays";
    dialog->reject();
    EXPECT_EQ(proposed, QStringList{documentsPath(QStringLiteral("Corvana Report.pdf"))});
}

TEST(zkStressTestGlobal, EveryPageImageBecomesOnePrintedPage)
{
    test::qtApp();
    QTemporaryDir dir;
    QStringList pages;
    for (int i = 1; i <= 3; ++i) {
        QImage page(1200, 800, QImage::Format_RGB32);
        page.fill(Qt::white);
        QPainter(&page).drawText(100, 100, QStringLiteral("Page %1").arg(i));
        pages << dir.filePath(QStringLiteral("report_%1.png").arg(i));
        ASSERT_TRUE(page.save(pages.constLast()));
    }
    QPrinter printer;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath(QStringLiteral("report.pdf")));
    zkStressTestGlobal::configurePrinter(printer, QStringLiteral("Corvana Report"), true);
    ASSERT_TRUE(zkStressTestGlobal::printImagesTo(printer, pages));

    const QString info = test::toolOutput(QStringLiteral("pdfinfo"), {dir.filePath(QStringLiteral("report.pdf"))});
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+3\\b")))) << info.toStdString();

    pages.insert(1, dir.filePath(QStringLiteral("missing.png")));
    EXPECT_FALSE(zkStressTestGlobal::printImagesTo(printer, pages));
}

} // namespace
} // namespace corvana
