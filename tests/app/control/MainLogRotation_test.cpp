// main.log across runs: each run starts a new file and the earlier runs' logs are kept, the
// newest as main.1.log, up to main.5.log; another account's entry at any of those names is set
// aside, never removed or moved.
#include "app/control/MainLog.h"

#include "tests/support/ForeignEntry.h"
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

// Another account's entry at any of the names is set aside, neither removed nor moved.
bool written(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

TEST(PrivateFolder, AnotherAccountsEarlierMainLogsAreSetAsideNeverRemovedOrMoved)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "an entry of another account takes root to make";
    test::TempDocuments docs;
    const QString path = docs.filePath(QString::fromLatin1(MainLog::kFileName));
    const auto generation = [&](int n) { return MainLog::generationPath(path, n); };
    QTemporaryDir elsewhere;
    const QString theirs = elsewhere.filePath(QStringLiteral("theirs.log"));
    ASSERT_TRUE(written(theirs, "behind the link\n"));
    // Nobody's file at the oldest name, nobody's link at a middle one, the user's own in between.
    ASSERT_TRUE(written(generation(MainLog::kKeptRuns), "nobody's oldest\n"));
    ASSERT_TRUE(test::givenToNobody(generation(MainLog::kKeptRuns)));
    ASSERT_EQ(::symlink(QFile::encodeName(theirs).constData(), QFile::encodeName(generation(3)).constData()), 0);
    ASSERT_TRUE(test::givenToNobody(generation(3)));
    ASSERT_TRUE(written(generation(2), "own run 2\n"));
    ASSERT_TRUE(written(path, "own last run\n"));

    MainLog(path).logWith(QStringLiteral("this run"));

    struct Kept { int generation; bool link; QByteArray content; };
    for (const Kept& kept : {Kept{MainLog::kKeptRuns, false, "nobody's oldest\n"}, Kept{3, true, "behind the link\n"}}) {
        SCOPED_TRACE(generation(kept.generation).toStdString());
        const QString aside = generation(kept.generation) + QStringLiteral(".replaced");
        EXPECT_TRUE(test::isNobodys(aside)) << "not set aside";
        EXPECT_EQ(QFileInfo(aside).isSymLink(), kept.link);
        EXPECT_EQ(contentOf(aside), kept.content);
        EXPECT_TRUE(test::toldAsNobodys(generation(kept.generation)))
            << SharedFolder::replacedEntries().join(u'\n').toStdString();
    }
    EXPECT_EQ(contentOf(theirs), "behind the link\n");
    EXPECT_EQ(contentOf(generation(1)), "own last run\n");
    EXPECT_EQ(contentOf(generation(3)), "own run 2\n");
    EXPECT_FALSE(test::isNobodys(generation(4))) << "another account's log moved one run back";
    EXPECT_TRUE(contentOf(path).endsWith(": this run\n"));
}

} // namespace
} // namespace corvana
