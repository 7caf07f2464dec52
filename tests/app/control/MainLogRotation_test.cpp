// main.log across runs: each run starts a new file and the earlier runs' logs are kept, the
// newest as main.1.log, up to main.5.log.
#include "app/control/MainLog.h"

#include "tests/support/TempDocuments.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <unistd.h>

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

// Links to nothing stand at every earlier run's name, pointing into a folder elsewhere: the
// rotation moves the logs past them and never writes through one.
TEST(MainLogRotation, NoLogIsWrittenThroughALinkAtAnEarlierRunsName)
{
    test::TempDocuments documents;
    QTemporaryDir elsewhere;
    ASSERT_TRUE(elsewhere.isValid());
    const QString path = documents.filePath(MainLog::kFileName);
    runWithLine(path, QStringLiteral("run 1"));
    for (int generation = 1; generation <= MainLog::kKeptRuns; ++generation) {
        const QString target = elsewhere.filePath(QStringLiteral("gone-%1").arg(generation));
        ASSERT_EQ(::symlink(QFile::encodeName(target).constData(),
                            QFile::encodeName(MainLog::generationPath(path, generation)).constData()),
                  0);
    }
    runWithLine(path, QStringLiteral("run 2"));

    const QStringList written = QDir(elsewhere.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    EXPECT_TRUE(written.isEmpty()) << "written through a link: " << written.join(u' ').toStdString();
    EXPECT_FALSE(QFileInfo(documents.filePath(QStringLiteral("main.1.log"))).isSymLink());
    EXPECT_TRUE(contentOf(documents.filePath(QStringLiteral("main.1.log"))).endsWith(": run 1\n"));
    EXPECT_TRUE(contentOf(path).endsWith(": run 2\n"));
}

} // namespace
} // namespace corvana
