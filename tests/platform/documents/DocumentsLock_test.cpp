#include "platform/documents/DocumentsLock.h"

#include "tests/support/MountedTmpfs.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <optional>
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

TEST_F(DocumentsLockTest, DeletingTheLockFileDoesNotFreeTheFolder)
{
    OtherProgram other(folder.path());
    ASSERT_TRUE(other.holds());
    const QString file = QDir(folder.path()).filePath(QString::fromLatin1(DocumentsLock::kFileName));
    // As a clean-up tool or a sync client does.
    ASSERT_TRUE(QFile::remove(file));
    EXPECT_EQ(lock.tryLock(folder.path()), Outcome::InUse);
    EXPECT_FALSE(lock.isHeld());
    EXPECT_EQ(lock.holder(), 0) << "nothing names the holder now";
    EXPECT_FALSE(QFile::exists(file)) << "a program turned away writes nothing";
}

TEST_F(DocumentsLockTest, AFolderThatCannotBeWrittenIsLockedAllTheSame)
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

    // The lock is on the folder, so one without a lock file is locked too.
    test::MountedTmpfs empty(64);
    ASSERT_TRUE(empty.setReadOnly(true));
    EXPECT_EQ(lock.tryLock(empty.path()), Outcome::Held);
    EXPECT_EQ(lock.tryLock(empty.filePath(QStringLiteral("never-made"))), Outcome::Unlockable);
}

// What happens to the folder while a program holds it, and what the holder's check then finds.
struct FolderChange
{
    const char* name;
    void (*change)(const QString& folder);
    bool otherTakesWhatIsThere; // another program tries the path between the change and the check
    DocumentsLock::Check found;
};

void PrintTo(const FolderChange& c, std::ostream* os)
{
    *os << c.name;
}

QString lockFile(const QString& folder)
{
    return QDir(folder).filePath(QString::fromLatin1(DocumentsLock::kFileName));
}

void deleteLockFile(const QString& folder)
{
    QFile::remove(lockFile(folder));
}

// A sync client that replaces the folder with a copy of its own.
void replaceFolder(const QString& folder)
{
    QDir().rename(folder, folder + QStringLiteral(".moved"));
    QDir().mkpath(folder);
}

void moveFolderAway(const QString& folder)
{
    QDir().rename(folder, folder + QStringLiteral(".moved"));
}

class FolderChanges : public DocumentsLockTest, public ::testing::WithParamInterface<FolderChange>
{
};

TEST_P(FolderChanges, TheHoldersCheckKeepsWhatIsAtThePathOrSaysItIsLost)
{
    const FolderChange& c = GetParam();
    const QString path = folder.filePath(QStringLiteral("Documents"));
    ASSERT_EQ(lock.tryLock(path), Outcome::Held);
    c.change(path);
    std::optional<OtherProgram> other;
    if (c.otherTakesWhatIsThere)
        other.emplace(path);
    EXPECT_EQ(lock.check(), c.found);
    if (c.found == DocumentsLock::Check::Lost) {
        EXPECT_EQ(lock.check(), DocumentsLock::Check::Lost) << "until something at the path is held again";
        return;
    }
    // Whatever is at the path now keeps another program out and names this one.
    EXPECT_FALSE(OtherProgram(path).holds());
    QFile file(lockFile(path));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll().trimmed().toLongLong(), qint64(::getpid()));
}

INSTANTIATE_TEST_SUITE_P(
    Changes, FolderChanges,
    ::testing::Values(FolderChange{"Nothing", [](const QString&) {}, false, DocumentsLock::Check::Held},
                      FolderChange{"LockFileDeleted", deleteLockFile, false, DocumentsLock::Check::Held},
                      FolderChange{"FolderReplaced", replaceFolder, false, DocumentsLock::Check::Retaken},
                      FolderChange{"FolderReplacedAndTaken", replaceFolder, true, DocumentsLock::Check::Lost},
                      FolderChange{"FolderMovedAway", moveFolderAway, false, DocumentsLock::Check::Lost}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace corvana
