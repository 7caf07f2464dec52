// Another account's file at the lock file's name is not the program's to replace away: it is set
// aside as "<name>.replaced", the user is told, and a lock file of the program's own takes the name.
#include "platform/documents/DocumentsLock.h"
#include "tests/support/ForeignEntry.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace corvana {
namespace {

TEST(PrivateFolder, AnotherAccountsLockFileIsSetAsideNotReplacedAway)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "an entry of another account takes root to make";
    QTemporaryDir folder;
    const QString path = folder.filePath(QString::fromLatin1(DocumentsLock::kFileName));
    {
        QFile theirs(path);
        ASSERT_TRUE(theirs.open(QIODevice::WriteOnly));
        ASSERT_EQ(theirs.write("4242\n"), 5);
    }
    ASSERT_TRUE(test::givenToNobody(path));

    DocumentsLock lock;
    ASSERT_EQ(lock.tryLock(folder.path()), DocumentsLock::Outcome::Held);

    EXPECT_TRUE(lock.lockFileForged());
    const QString aside = path + QStringLiteral(".replaced");
    EXPECT_TRUE(test::isNobodys(aside)) << "another account's file was not set aside";
    QFile kept(aside);
    EXPECT_TRUE(kept.open(QIODevice::ReadOnly) && kept.readAll() == "4242\n");
    EXPECT_TRUE(test::toldAsNobodys(path)) << SharedFolder::replacedEntries().join(u'\n').toStdString();
    QFile own(path);
    ASSERT_TRUE(own.open(QIODevice::ReadOnly));
    EXPECT_EQ(own.readAll().trimmed().toLongLong(), qint64(::getpid()));
}

} // namespace
} // namespace corvana
