#include "platform/documents/DocumentsLock.h"

#include "tests/support/MountedTmpfs.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace corvana {
namespace {

using Outcome = DocumentsLock::Outcome;

// Another program on the folder: a child process that takes the lock and waits to be killed.
class OtherProgram
{
public:
    explicit OtherProgram(const QString& folder)
    {
        int ready[2];
        if (::pipe(ready) != 0)
            return;
        pid_ = ::fork();
        if (pid_ == 0) {
            DocumentsLock lock;
            const char held = lock.tryLock(folder) == Outcome::Held ? 'y' : 'n';
            (void)!::write(ready[1], &held, 1);
            for (;;)
                ::pause();
        }
        ::close(ready[1]);
        char held = 'n';
        holds_ = ::read(ready[0], &held, 1) == 1 && held == 'y';
        ::close(ready[0]);
    }
    ~OtherProgram() { kill(); }
    OtherProgram(const OtherProgram&) = delete;
    OtherProgram& operator=(const OtherProgram&) = delete;

    bool holds() const { return holds_; }
    pid_t pid() const { return pid_; }
    void kill()
    {
        if (pid_ <= 0)
            return;
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }

private:
    pid_t pid_ = -1;
    bool holds_ = false;
};

class DocumentsLockTest : public ::testing::Test
{
protected:
    QTemporaryDir folder;
    DocumentsLock lock;
};

TEST_F(DocumentsLockTest, AnotherRunningProgramKeepsItAndItsDeathFreesIt)
{
    OtherProgram other(folder.path());
    ASSERT_TRUE(other.holds());
    EXPECT_EQ(lock.tryLock(folder.path()), Outcome::InUse);
    EXPECT_FALSE(lock.isHeld());
    EXPECT_EQ(lock.holder(), other.pid());

    other.kill();
    EXPECT_EQ(lock.tryLock(folder.path()), Outcome::Held);
    EXPECT_EQ(lock.holder(), 0);
    QFile file(QDir(folder.path()).filePath(QString::fromLatin1(DocumentsLock::kFileName)));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll().trimmed().toLongLong(), qint64(::getpid()));
}

TEST_F(DocumentsLockTest, AProgramItStartsDoesNotKeepTheFolderAfterIt)
{
    ASSERT_EQ(lock.tryLock(folder.path()), Outcome::Held);
    QProcess started;
    started.start(QStringLiteral("sleep"), {QStringLiteral("600")});
    ASSERT_TRUE(started.waitForStarted());
    lock.unlock();

    DocumentsLock next;
    EXPECT_EQ(next.tryLock(folder.path()), Outcome::Held);
    started.kill();
    started.waitForFinished();
}

TEST_F(DocumentsLockTest, AFolderThatCannotBeWrittenIsLockedThroughTheFileLeftThere)
{
    test::MountedTmpfs disk(64);
    if (!disk.mounted())
        GTEST_SKIP() << "no tmpfs can be mounted here (it takes root)";
    ASSERT_EQ(lock.tryLock(disk.path()), Outcome::Held);
    lock.unlock();
    ASSERT_TRUE(disk.setReadOnly(true));
    OtherProgram other(disk.path());
    ASSERT_TRUE(other.holds());
    EXPECT_EQ(lock.tryLock(disk.path()), Outcome::InUse);
    other.kill();
    EXPECT_EQ(lock.tryLock(disk.path()), Outcome::Held);

    test::MountedTmpfs empty(64);
    ASSERT_TRUE(empty.setReadOnly(true));
    EXPECT_EQ(lock.tryLock(empty.path()), Outcome::Unlockable);
}

} // namespace
} // namespace corvana
