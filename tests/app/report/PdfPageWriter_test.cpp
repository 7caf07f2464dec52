#include "app/report/PdfPageWriter.h"
#include "app/report/ReportOutput.h"
#include "tests/app/report/PageImages.h"
#include "tests/support/QtApp.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace corvana {
namespace {

QImage plainPage(const QColor& color)
{
    QImage page(400, 300, QImage::Format_ARGB32_Premultiplied);
    page.fill(color);
    return page;
}

QString pageText(const QString& path, int page)
{
    const QString number = QString::number(page);
    return test::toolOutput(QStringLiteral("pdftotext"),
                            {QStringLiteral("-f"), number, QStringLiteral("-l"), number, path, QStringLiteral("-")});
}

// The writer draws text: the application's fonts must be there first.
class PdfPageWriterTest : public ::testing::Test
{
protected:
    void SetUp() override { test::qtApp(); }
};

// Pages written while the next is made still land in the order given, each with its caption.
TEST_F(PdfPageWriterTest, PagesLandInOrderWithTheirCaptions)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("pages.pdf"));
    const QStringList captions{"page one", "page two", QStringLiteral("Łukasz Müller, Ærø")};
    {
        PdfPageWriter writer(path, QSizeF(600, 800), 1.0);
        for (const QString& caption : captions)
            ASSERT_TRUE(writer.add(plainPage(Qt::white), caption));
        ASSERT_TRUE(writer.finish());
    }
    const QString info = test::toolOutput(QStringLiteral("pdfinfo"), {path});
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+3\\b")))) << info.toStdString();
    EXPECT_TRUE(info.contains(QStringLiteral("600 x 800 pts"))) << info.toStdString();
    for (int k = 0; k < captions.size(); ++k)
        EXPECT_TRUE(pageText(path, k + 1).contains(captions[k])) << k + 1 << ": " << pageText(path, k + 1).toStdString();
}

// A file that cannot be made is told at the first page and at the end, and nothing waits.
TEST_F(PdfPageWriterTest, AnUnwritableFileIsTold)
{
    QTemporaryDir dir;
    PdfPageWriter writer(dir.filePath(QStringLiteral("missing/folder/pages.pdf")), QSizeF(600, 800), 1.0);
    EXPECT_FALSE(writer.add(plainPage(Qt::white), QStringLiteral("page")));
    EXPECT_FALSE(writer.finish());
}

struct BrokenSource
{
    const char* name;
    qsizetype brokenPage; // -1: every page is made
    const char* folder;   // where the file goes, inside the temporary folder
    bool written;
    const char* error;
};

class ReportPdfWrite : public PdfPageWriterTest, public ::testing::WithParamInterface<BrokenSource>
{
};

// The report's PDF stops at the first page that cannot be made or written and says which.
TEST_P(ReportPdfWrite, StopsAndTellsAtTheFirstFault)
{
    const BrokenSource& c = GetParam();
    QTemporaryDir dir;
    const QString path = QDir(dir.filePath(QString::fromLatin1(c.folder))).filePath(QStringLiteral("report.pdf"));
    const auto source = [&c](qsizetype k) { return k == c.brokenPage ? QImage() : plainPage(Qt::white); };
    QString error;
    EXPECT_EQ(ReportOutput::writePdf(4, source, {"a", "b", "c", "d"}, path, false, &error), c.written);
    EXPECT_TRUE(error.contains(QString::fromLatin1(c.error))) << error.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Faults, ReportPdfWrite,
    ::testing::Values(BrokenSource{"AllMade", -1, ".", true, ""},
                      BrokenSource{"SecondPageUnmade", 1, ".", false, "page 2 of the report could not be made"},
                      BrokenSource{"NoFolder", -1, "missing", false, "cannot be written"}),
    [](const ::testing::TestParamInfo<BrokenSource>& info) { return std::string(info.param.name); });

} // namespace
} // namespace corvana
