// The report window's pages for print go into the test's folder as it was checked: another
// account's link put at the folder's name after the check is never written through.
#include "app/report/ReportOutput.h"
#include "tests/support/ForeignEntry.h"
#include "tests/support/QtApp.h"
#include "tests/support/TempDocuments.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace corvana {
namespace {

const QString kTest = QStringLiteral("20260101-120000");

QStringList entriesOf(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

TEST(PrivateFolder, PagesWrittenAfterAnotherAccountsLinkTakesTheFolderNameStayInTheCheckedFolder)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "an entry of another account takes root to make";
    test::qtApp();
    test::TempDocuments docs;
    ASSERT_TRUE(QDir(docs.path()).mkpath(kTest));
    QTemporaryDir elsewhere;
    const QString moved = docs.filePath(QStringLiteral("moved"));

    SharedFolder opened;
    QString error;
    const QString folder = ReportOutput::testFolder(kTest, &opened, &error);
    ASSERT_EQ(folder, docs.filePath(kTest)) << error.toStdString();
    bool swapped = false;
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(Qt::white);
    // Once the first page is made: the folder moves away and another account's link takes its name.
    const ReportOutput::PageSource page = [&](qsizetype) {
        swapped = swapped
                  || (QFile::rename(folder, moved)
                      && QFile::link(elsewhere.path(), folder) && test::givenToNobody(folder));
        return image;
    };
    const QStringList paths = ReportOutput::writePngPages(2, page, opened, folder, &error);

    ASSERT_TRUE(swapped);
    EXPECT_EQ(paths, (QStringList{QDir(folder).filePath(QStringLiteral("report_1.png")),
                                  QDir(folder).filePath(QStringLiteral("report_2.png"))}))
        << error.toStdString();
    EXPECT_TRUE(entriesOf(elsewhere.path()).isEmpty()) << "written through another account's link";
    EXPECT_EQ(entriesOf(moved), (QStringList{QStringLiteral("report_1.png"), QStringLiteral("report_2.png")}));
}

} // namespace
} // namespace corvana
