// The main log's rotation moves only the user's own earlier logs: another account's entry at
// any of main.log … main.5.log is set aside, neither removed nor moved, and the user is told.
#include "app/control/MainLog.h"
#include "tests/support/ForeignEntry.h"
#include "tests/support/TempDocuments.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace corvana {
namespace {

// An unopenable file reads as empty, so a missing log fails the comparisons below because each
// expects some text. Opening follows symbolic links, so a link yields its target's bytes.
QByteArray contentOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Creates or truncates the file; a short write counts as failure, so a setup step cannot pass with
// partial content.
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
    // The link's target lies in a separate temporary directory, so a write through the link would
    // show up in that file.
    ASSERT_EQ(::symlink(QFile::encodeName(theirs).constData(), QFile::encodeName(generation(3)).constData()), 0);
    ASSERT_TRUE(test::givenToNobody(generation(3)));
    // Generation 1 stays empty: the last run should move from the plain name to 1, and run 2 from
    // 2 to 3, where the link stands.
    ASSERT_TRUE(written(generation(2), "own run 2\n"));
    ASSERT_TRUE(written(path, "own last run\n"));

    // The temporary logger is gone when this statement ends, before any check reads the folder.
    MainLog(path).logWith(QStringLiteral("this run"));

    struct Kept { int generation; bool link; QByteArray content; };
    for (const Kept& kept : {Kept{MainLog::kKeptRuns, false, "nobody's oldest\n"}, Kept{3, true, "behind the link\n"}}) {
        SCOPED_TRACE(generation(kept.generation).toStdString());
        const QString aside = generation(kept.generation) + QStringLiteral(".replaced");
        EXPECT_TRUE(test::isNobodys(aside)) << "not set aside";
        // The entry itself must have been renamed: a copy of the target's text would match in
        // content but not be a link.
        EXPECT_EQ(QFileInfo(aside).isSymLink(), kept.link);
        EXPECT_EQ(contentOf(aside), kept.content);
        EXPECT_TRUE(test::toldAsNobodys(generation(kept.generation)))
            << SharedFolder::replacedEntries().join(u'\n').toStdString();
    }
    EXPECT_EQ(contentOf(theirs), "behind the link\n");
    EXPECT_EQ(contentOf(generation(1)), "own last run\n");
    // Run 2 can only land here once the link has left the name.
    EXPECT_EQ(contentOf(generation(3)), "own run 2\n");
    EXPECT_FALSE(test::isNobodys(generation(4))) << "another account's log moved one run back";
    // Only the ending is compared, which leaves the text before the message open.
    EXPECT_TRUE(contentOf(path).endsWith(": this run\n"));
}

} // namespace
} // namespace corvana
