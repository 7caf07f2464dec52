// main.log across runs: each run starts a new file and the earlier runs' logs are kept, the
// newest as main.1.log, up to main.5.log.
#include "app/control/MainLog.h"

#include "tests/support/TempDocuments.h"

#include <gtest/gtest.h>

#include <QFile>

namespace corvana {
namespace {

QByteArray contentOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void runWithLine(const QString& path, const QString& line)
{
    MainLog log(path);
    log.logWith(line);
}

TEST(MainLogRotation, EarlierRunsAreKeptNewestFirstUpToFive)
{
    test::TempDocuments documents;
    const QString path = documents.filePath(MainLog::kFileName);
    constexpr int kRuns = MainLog::kKeptRuns + 2;
    for (int run = 1; run <= kRuns; ++run)
        runWithLine(path, QStringLiteral("run %1").arg(run));

    struct Case { QString file; QByteArray ending; };
    const Case cases[] = {
        {QStringLiteral("main.log"), ": run 7\n"},   {QStringLiteral("main.1.log"), ": run 6\n"},
        {QStringLiteral("main.2.log"), ": run 5\n"}, {QStringLiteral("main.3.log"), ": run 4\n"},
        {QStringLiteral("main.4.log"), ": run 3\n"}, {QStringLiteral("main.5.log"), ": run 2\n"},
    };
    for (const Case& c : cases) {
        const QByteArray content = contentOf(documents.filePath(c.file));
        EXPECT_TRUE(content.endsWith(c.ending)) << c.file.toStdString() << ": " << content.constData();
        EXPECT_EQ(content.count('\n'), 1) << c.file.toStdString() << " holds one run only";
    }
    EXPECT_FALSE(QFile::exists(documents.filePath(QStringLiteral("main.6.log"))));
    EXPECT_EQ(MainLog::generationPath(path, 3), documents.filePath(QStringLiteral("main.3.log")));
}

TEST(MainLogRotation, ARunWithoutLinesPushesNoLogOut)
{
    test::TempDocuments documents;
    const QString path = documents.filePath(MainLog::kFileName);
    runWithLine(path, QStringLiteral("crashed run"));
    { MainLog silent(path); }
    runWithLine(path, QStringLiteral("next run"));
    EXPECT_TRUE(contentOf(documents.filePath(QStringLiteral("main.1.log"))).endsWith(": crashed run\n"));
    EXPECT_TRUE(contentOf(path).endsWith(": next run\n"));
}

} // namespace
} // namespace corvana
