#include "platform/documents/DocumentsLock.h"

#include "tests/support/MountedTmpfs.h"
#include "tests/support/ParentDeath.h"
#include "tests/support/QtApp.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <functional>
#include <optional>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace corvana {
namespace {

using Outcome = DocumentsLock::Outcome;

// A child process that runs `body` with the write end of a pipe, then waits to be killed.
class Child
{
public:
    explicit Child(const std::function<void(int report)>& body)
    {
        int pipe[2];
        if (::pipe(pipe) != 0)
            return;
        const pid_t parent = ::getpid();
        pid_ = ::fork();
        if (pid_ == 0) {
            test::dieWithParent(parent);
            body(pipe[1]);
            waitToBeKilled();
        }
        ::close(pipe[1]);
        report_ = pipe[0];
    }
    ~Child()
    {
        kill();
        if (report_ >= 0)
            ::close(report_);
    }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    // For a body whose locals must outlive its report.
    [[noreturn]] static void waitToBeKilled()
    {
        for (;;)
            ::pause();
    }
    // Up to `bytes` of what the body wrote: fewer when it wrote no more within the shared limit,
    // as a body standing still in a call does.
    QByteArray report(qsizetype bytes)
    {
        QByteArray read;
        const QDeadlineTimer deadline(test::kDefaultWaitMs);
        while (report_ >= 0 && read.size() < bytes) {
            pollfd ready{report_, POLLIN, 0};
            const int polled = ::poll(&ready, 1, int(deadline.remainingTime()));
            if (polled < 0 && errno == EINTR)
                continue;
            char c = 0;
            if (polled <= 0 || ::read(report_, &c, 1) != 1)
                break;
            read.append(c);
        }
        return read;
    }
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
    int report_ = -1;
};

// Another program on the folder: a child process that takes the lock and waits to be killed.
class OtherProgram
{
public:
    explicit OtherProgram(const QString& folder)
        : child_([&folder](int report) {
            DocumentsLock lock;
            const char held = lock.tryLock(folder) == Outcome::Held ? 'y' : 'n';
            (void)!::write(report, &held, 1);
            Child::waitToBeKilled();
        })
        , answer_(child_.report(1))
    {
    }

    bool holds() const { return answer_ == "y"; }
    // Tried and was kept out; a child that never answered did neither.
    bool keptOut() const { return answer_ == "n"; }
    bool answered() const { return !answer_.isEmpty(); }
    pid_t pid() const { return child_.pid(); }
    void kill() { child_.kill(); }

private:
    Child child_;
    QByteArray answer_;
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
    ASSERT_TRUE(other.holds()) << (other.answered() ? "the other program was kept out"
                                                    : "the other program never answered");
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
    test::diesWithThisProcess(started);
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
    ASSERT_TRUE(other.holds()) << (other.answered() ? "the other program was kept out"
                                                    : "the other program never answered");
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
    ASSERT_TRUE(other.holds()) << (other.answered() ? "the other program was kept out"
                                                    : "the other program never answered");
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
    if (c.otherTakesWhatIsThere) {
        other.emplace(path);
        ASSERT_TRUE(other->answered()) << "the other program never said whether it took the path";
    }
    EXPECT_EQ(lock.check(), c.found);
    if (c.found == DocumentsLock::Check::Lost) {
        EXPECT_EQ(lock.check(), DocumentsLock::Check::Lost) << "until something at the path is held again";
        return;
    }
    // Whatever is at the path now keeps another program out and names this one.
    EXPECT_TRUE(OtherProgram(path).keptOut()) << "another program took the path or never answered";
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

// What someone who may write in the folder puts at the lock file's name: a link to a file of
// this user's, a link to where nothing is, or a named pipe no one reads.
struct Forgery
{
    const char* name;
    bool (*plant)(const QByteArray& lockFile, const QByteArray& victim);
    bool victimThere;
};

void PrintTo(const Forgery& c, std::ostream* os)
{
    *os << c.name;
}

bool linkToVictim(const QByteArray& lockFile, const QByteArray& victim)
{
    return ::symlink(victim.constData(), lockFile.constData()) == 0;
}

bool namedPipe(const QByteArray& lockFile, const QByteArray&)
{
    return ::mkfifo(lockFile.constData(), 0666) == 0;
}

constexpr char kVictimText[] = "the user's own words\n";

class ForgedLockFiles : public DocumentsLockTest, public ::testing::WithParamInterface<Forgery>
{
};

// The forgery at the name as the lock is taken, and again at the holder's check: neither call
// follows it, writes the file a link names (nor makes one where it names nothing) or waits on
// the pipe; each puts a lock file of this program's own in its place and says it was forged.
TEST_P(ForgedLockFiles, NeitherFollowedNorWaitedOnAndReplacedByTheProgramsOwn)
{
    const Forgery& c = GetParam();
    QTemporaryDir elsewhere;
    const QString victim = elsewhere.filePath(QStringLiteral("victim"));
    if (c.victimThere) {
        QFile file(victim);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(kVictimText), qint64(sizeof kVictimText - 1));
    }
    const QString path = folder.path();
    const QByteArray name = QFile::encodeName(lockFile(path));
    const QByteArray target = QFile::encodeName(victim);
    // One letter after each call: H held, then K kept, then F said forged.
    Child program([&](int report) {
        DocumentsLock lock;
        const char took = c.plant(name, target) && lock.tryLock(path) == Outcome::Held ? 'H' : 'n';
        (void)!::write(report, &took, 1);
        const bool planted = ::unlink(name.constData()) == 0 && c.plant(name, target);
        const char kept = planted && lock.check() == DocumentsLock::Check::Held ? 'K' : 'n';
        (void)!::write(report, &kept, 1);
        const char forged = lock.lockFileForged() ? 'F' : 'n';
        (void)!::write(report, &forged, 1);
    });
    const QByteArray told = program.report(3);
    ASSERT_GE(told.size(), 1) << "tryLock() stood still on the " << c.name << " at the lock file's name";
    ASSERT_GE(told.size(), 2) << "check() stood still on the " << c.name << " at the lock file's name";
    EXPECT_EQ(told.toStdString(), "HKF") << "H held, K kept at the check, F said forged";

    QFile written(victim);
    if (c.victimThere) {
        ASSERT_TRUE(written.open(QIODevice::ReadOnly));
        EXPECT_EQ(written.readAll().toStdString(), kVictimText) << "the file the link names was written through it";
    } else {
        EXPECT_FALSE(written.exists()) << "a file was made where the link names nothing: \""
                                       << (written.open(QIODevice::ReadOnly) ? written.readAll().toStdString() : "")
                                       << "\"";
    }
    struct stat there = {};
    ASSERT_EQ(::lstat(name.constData(), &there), 0);
    ASSERT_TRUE(S_ISREG(there.st_mode)) << "the " << c.name << " still stands at the lock file's name";
    QFile own(lockFile(path));
    ASSERT_TRUE(own.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) << "the lock file";
    EXPECT_EQ(own.read(32).trimmed().toLongLong(), qint64(program.pid()));
}

INSTANTIATE_TEST_SUITE_P(Forgeries, ForgedLockFiles,
                         ::testing::Values(Forgery{"LinkToAFileOfTheUsers", linkToVictim, true},
                                           Forgery{"LinkToNothing", linkToVictim, false},
                                           Forgery{"NamedPipe", namedPipe, true}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace corvana
