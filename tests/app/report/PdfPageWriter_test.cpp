#include "app/report/PageText.h"
#include "app/report/PdfPageWriter.h"
#include "app/report/ReportOutput.h"
#include "tests/app/report/PageImages.h"
#include "tests/support/QtApp.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>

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

// The texts a page carries lie where they are drawn: the PDF's text has them, line by line.
TEST_F(PdfPageWriterTest, APagesOwnTextsAreInItsText)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("texts.pdf"));
    QImage page = plainPage(Qt::white);
    PageText::attach(page, {{QRectF(20, 30, 200, 24), QStringLiteral("Conclusion: normal")},
                            {QRectF(20, 200, 300, 24), QStringLiteral("Attending MD: Łukasz Müller")}});
    {
        PdfPageWriter writer(path, QSizeF(600, 800), 1.0);
        ASSERT_TRUE(writer.add(page, QStringLiteral("Summary")));
        ASSERT_TRUE(writer.finish());
    }
    const QStringList lines = pageText(path, 1).split(u'\n', Qt::SkipEmptyParts);
    const qsizetype conclusion = lines.indexOf(QStringLiteral("Conclusion: normal"));
    const qsizetype attending = lines.indexOf(QStringLiteral("Attending MD: Łukasz Müller"));
    EXPECT_GE(conclusion, 0) << lines.join(u'|').toStdString();
    EXPECT_GT(attending, conclusion) << lines.join(u'|').toStdString();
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
    qint64 fileLimit;     // bytes one file may have, as on a full disk; 0: no limit
    bool written;
    const char* error;
};

// A page of noise, so that its file is large.
QImage noisyPage()
{
    QImage page(400, 300, QImage::Format_RGB32);
    quint32 state = 1;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x) {
            state = state * 1664525u + 1013904223u;
            page.setPixel(x, y, (state >> 8) | 0xff000000u);
        }
    return page;
}

// Files may grow to `bytes` while it lives; a longer write fails as on a full disk.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(qint64 bytes)
    {
        if (bytes <= 0)
            return;
        getrlimit(RLIMIT_FSIZE, &saved_);
        rlimit limit = saved_;
        limit.rlim_cur = rlim_t(bytes);
        signal(SIGXFSZ, SIG_IGN);
        active_ = setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }
    ~FileSizeLimit()
    {
        if (active_)
            setrlimit(RLIMIT_FSIZE, &saved_);
    }

private:
    rlimit saved_{};
    bool active_ = false;
};

class ReportPdfWrite : public PdfPageWriterTest, public ::testing::WithParamInterface<BrokenSource>
{
};

// The report's PDF stops at the first page that cannot be made or written and says which; a
// report written before stays whole under its name, and no part-written file is left.
TEST_P(ReportPdfWrite, StopsAndTellsAtTheFirstFault)
{
    const BrokenSource& c = GetParam();
    QTemporaryDir dir;
    const QDir folder(dir.filePath(QString::fromLatin1(c.folder)));
    const QString path = folder.filePath(QStringLiteral("report.pdf"));
    const QByteArray earlier = "the report written before";
    if (QFile file(path); folder.exists() && file.open(QIODevice::WriteOnly))
        file.write(earlier);
    const auto source = [&c](qsizetype k) { return k == c.brokenPage ? QImage() : noisyPage(); };
    QString error;
    bool written = false;
    {
        const FileSizeLimit limit(c.fileLimit);
        written = ReportOutput::writePdf(4, source, {"a", "b", "c", "d"}, path, false, &error);
    }
    EXPECT_EQ(written, c.written);
    EXPECT_TRUE(error.contains(QString::fromLatin1(c.error))) << error.toStdString();
    if (!folder.exists())
        return;
    EXPECT_EQ(folder.entryList(QDir::Files), QStringList{QStringLiteral("report.pdf")});
    if (c.written) {
        const QString info = test::toolOutput(QStringLiteral("pdfinfo"), {path});
        EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+4\\b")))) << info.toStdString();
    } else {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), earlier);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Faults, ReportPdfWrite,
    ::testing::Values(BrokenSource{"AllMade", -1, ".", 0, true, ""},
                      BrokenSource{"SecondPageUnmade", 1, ".", 0, false, "page 2 of the report could not be made"},
                      BrokenSource{"DiskFull", -1, ".", 200 * 1024, false, "cannot be written"},
                      BrokenSource{"NoFolder", -1, "missing", 0, false, "cannot be written"}),
    [](const ::testing::TestParamInfo<BrokenSource>& info) { return std::string(info.param.name); });

} // namespace
} // namespace corvana
