// SQLite opens the store by name after the program has checked what stands there. A link put at
// that name in between is not followed: the open fails, and nothing is made or written where the
// link leads. Links in the folders above are the user's choice of where the folder is.
#include "platform/store/NoFollowDatabase.h"

#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <unistd.h>

namespace corvana {
namespace {

const QString kConnection = QStringLiteral("nofollow");

// Whether a table could be made in the database SQLite opened by `uri`.
bool written(const QString& uri)
{
    bool made = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), kConnection);
        db.setDatabaseName(uri);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI"));
        made = db.open() && QSqlQuery(QStringLiteral("CREATE TABLE kept (value INTEGER)"), db).isActive();
    }
    QSqlDatabase::removeDatabase(kConnection);
    return made;
}

bool linked(const QString& target, const QString& at)
{
    return ::symlink(QFile::encodeName(target).constData(), QFile::encodeName(at).constData()) == 0;
}

TEST(PrivateFolderStore, ALinkPutAtTheNameAfterTheCheckIsNotFollowed)
{
    QTemporaryDir documents;
    QTemporaryDir elsewhere;
    const QString store = documents.filePath(QStringLiteral("Corvana.sqlite"));
    const QString uri = NoFollowDatabase::uriFor(store);
    const QString theirs = elsewhere.filePath(QStringLiteral("theirs.sqlite"));
    QFile file(theirs);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    ASSERT_TRUE(linked(theirs, store));

    EXPECT_FALSE(written(uri)) << "the store was opened through the link";
    EXPECT_EQ(QFileInfo(theirs).size(), 0) << "written where the link leads";
    EXPECT_EQ(QDir(elsewhere.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"theirs.sqlite"});
}

TEST(PrivateFolderStore, AStoreInAFolderReachedThroughALinkOpens)
{
    QTemporaryDir root;
    const QString real = root.filePath(QStringLiteral("real"));
    ASSERT_TRUE(QDir().mkpath(real));
    const QString documents = root.filePath(QStringLiteral("Documents"));
    ASSERT_TRUE(linked(real, documents));

    EXPECT_TRUE(written(NoFollowDatabase::uriFor(documents + QStringLiteral("/Corvana.sqlite"))));
    EXPECT_GT(QFileInfo(real + QStringLiteral("/Corvana.sqlite")).size(), 0);
}

TEST(PrivateFolderStore, TheUsersOwnLinkAtTheNameIsFollowed)
{
    QTemporaryDir documents;
    QTemporaryDir disk;
    const QString kept = disk.filePath(QStringLiteral("store.sqlite"));
    ASSERT_TRUE(linked(kept, documents.filePath(QStringLiteral("Corvana.sqlite"))));

    EXPECT_TRUE(written(NoFollowDatabase::uriFor(documents.filePath(QStringLiteral("Corvana.sqlite")))));
    EXPECT_GT(QFileInfo(kept).size(), 0) << "the store was not made where the user's link leads";
}

} // namespace
} // namespace corvana
