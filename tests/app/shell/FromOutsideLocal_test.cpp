// What others do to the program's Documents folder and to its start: another user, who may write
// in the folder, puts a link to the store or a named pipe at the lock file's name during a test,
// and the program neither writes through the link nor waits on the pipe, puts its own lock file
// back and says so once; a start killed while it recovers an interrupted test leaves the next
// start to give the one true reason the test ended.
#include "app/records/InterruptedTestRecovery.h"
#include "app/records/StressTestLevel.h"
#include "app/records/TestEndNote.h"
#include "app/shell/AppDelegate.h"
#include "platform/documents/DocumentsLock.h"
#include "tests/app/shell/DemoTestRunFixture.h"
#include "tests/support/OpenAlerts.h"
#include "tests/support/ParentDeath.h"
#include "tests/support/TestPaths.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

namespace corvana::test {
namespace {

constexpr uid_t kNobody = 65534;
constexpr int kOtherUserWaitMs = 60000;
// The main thread is taken for stopped once it has not run its events for this long.
constexpr qint64 kStalledMs = 15000;

QString lockFilePath(const QString& folder)
{
    return QDir(folder).filePath(QString::fromLatin1(DocumentsLock::kFileName));
}

// Whether the lock file is a regular file of this user's own naming this process.
bool ownLockFileBack(const QString& folder)
{
    struct stat file = {};
    if (::lstat(QFile::encodeName(lockFilePath(folder)).constData(), &file) != 0 || !S_ISREG(file.st_mode)
        || file.st_uid != ::geteuid())
        return false;
    QFile lock(lockFilePath(folder));
    return lock.open(QIODevice::ReadOnly) && lock.readAll().trimmed().toLongLong() == QCoreApplication::applicationPid();
}

QByteArray storeHead(const QString& folder)
{
    QFile store(QDir(folder).filePath(QStringLiteral("Corvana.sqlite")));
    return store.open(QIODevice::ReadOnly) ? store.read(16) : QByteArray();
}

// Frees a main thread stopped in an open() of the pipe at the lock file's name, as a reader or a
// writer come at last would: the test then fails with the seconds it stood still.
class MainThreadWatch
{
public:
    explicit MainThreadWatch(const QString& lockFile)
        : path_(QFile::encodeName(lockFile))
    {
        clock_.start();
        QObject::connect(&beat_, &QTimer::timeout, [this] { lastBeatMs_ = clock_.elapsed(); });
        beat_.start(100);
        watcher_ = std::thread([this] { watch(); });
    }
    ~MainThreadWatch()
    {
        done_ = true;
        watcher_.join();
        if (freeingFd_ >= 0)
            ::close(freeingFd_);
    }
    MainThreadWatch(const MainThreadWatch&) = delete;
    MainThreadWatch& operator=(const MainThreadWatch&) = delete;

    // The longest the main thread stood still before it was freed, 0 when it never had to be.
    qint64 stoodStillMs() const { return stoodStillMs_; }

private:
    void watch()
    {
        while (!done_) {
            const qint64 still = clock_.elapsed() - lastBeatMs_;
            if (still > kStalledMs && freeingFd_ < 0) {
                stoodStillMs_ = still;
                // Read and write ends at once: an open() waiting for either end returns.
                freeingFd_ = ::open(path_.constData(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
        }
    }

    QByteArray path_;
    QElapsedTimer clock_;
    QTimer beat_;
    std::atomic<qint64> lastBeatMs_{0};
    std::atomic<qint64> stoodStillMs_{0};
    std::atomic<bool> done_{false};
    int freeingFd_ = -1;
    std::thread watcher_;
};

// What another user puts at the lock file's name ($1), made aside and renamed over it at once.
struct Forgery
{
    const char* name;
    const char* script;
};

void PrintTo(const Forgery& c, std::ostream* os)
{
    *os << c.name;
}

class LockFileForgedDuringATest : public DemoTestRun, public ::testing::WithParamInterface<Forgery>
{
protected:
    // The forgeries come and go within the first stage, which End ends.
    LockFileForgedDuringATest() : DemoTestRun(kScreenWidth, kOpenStageSeconds) {}

    // Runs the forgery as the other user; its error output when it failed.
    QString forgeAsOtherUser(const Forgery& c)
    {
        QProcess other;
        other.start(QStringLiteral("setpriv"),
                    {QStringLiteral("--reuid=%1").arg(kNobody), QStringLiteral("--regid=%1").arg(kNobody),
                     QStringLiteral("--clear-groups"), QStringLiteral("--pdeathsig=KILL"), QStringLiteral("sh"), QStringLiteral("-c"),
                     QString::fromLatin1(c.script), QStringLiteral("sh"), docs.path()});
        if (!waitUntil([&] { return other.state() == QProcess::NotRunning; }, kOtherUserWaitMs)) {
            other.kill();
            other.waitForFinished();
            return QStringLiteral("the other user's forgery had not ended within %1 s").arg(kOtherUserWaitMs / 1000);
        }
        return other.exitCode() == 0 ? QString()
                                     : QStringLiteral("the forgery failed: ") + other.readAllStandardError();
    }

    static int forgeryAlerts()
    {
        int shown = 0;
        for (const QMessageBox* alert : openAlerts())
            shown += alert->windowTitle() == AppDelegate::kLockFileForgedTitle ? 1 : 0;
        return shown;
    }
};

TEST_P(LockFileForgedDuringATest, NothingIsWrittenThroughItNoOneWaitsOnItAndTheUserIsToldOnce)
{
    const Forgery& c = GetParam();
    if (::geteuid() != 0 || QStandardPaths::findExecutable(QStringLiteral("setpriv")).isEmpty())
        GTEST_SKIP() << "acting as another user takes root and setpriv";
    // A shared folder: others may write in it.
    ASSERT_EQ(::chmod(QFile::encodeName(docs.path()).constData(), 0777), 0);
    ASSERT_NO_FATAL_FAILURE(readyToRun());
    ASSERT_TRUE(driver->startExercise());
    ASSERT_TRUE(waitUntil([&] { return recordedSeconds() >= 3; }, kWaitMs));
    const QByteArray head = storeHead(docs.path());
    ASSERT_TRUE(head.startsWith("SQLite format 3"));

    qint64 stoodStillMs = 0;
    for (int forgery = 1; forgery <= 2; ++forgery) {
        MainThreadWatch watch(lockFilePath(docs.path()));
        const std::size_t before = recordedSeconds();
        const QString failed = forgeAsOtherUser(c);
        ASSERT_TRUE(failed.isEmpty()) << failed.toStdString();
        // The program's checks come every few seconds; the test records on meanwhile.
        const bool back = waitUntil([&] { return ownLockFileBack(docs.path()) && recordedSeconds() >= before + 6; },
                                    kLongWaitMs);
        stoodStillMs = std::max(stoodStillMs, watch.stoodStillMs());
        EXPECT_TRUE(back) << "forgery " << forgery << ": the program's own lock file is not back";
    }
    const QByteArray headAfter = storeHead(docs.path());
    const int told = forgeryAlerts();
    RecordProperty("figures", QStringLiteral("store head \"%1\", main thread stood still %2 ms, told %3 times")
                                  .arg(QString::fromLatin1(headAfter.left(15).toHex(' ')))
                                  .arg(stoodStillMs).arg(told).toStdString());
    EXPECT_EQ(headAfter, head) << "the store was written through the link";
    EXPECT_EQ(stoodStillMs, 0) << "the main thread stood still in the lock file's open()";
    EXPECT_EQ(told, 1);
    EXPECT_EQ(state(), MainScreenState::kExercise) << "the test runs on";
    closeTopLevels();
    ASSERT_TRUE(driver->endTest(kLongWaitMs));
    restart();
    EXPECT_TRUE(Patient::myPatients().has_value()) << "the store still opens";
}

INSTANTIATE_TEST_SUITE_P(
    FromOutside, LockFileForgedDuringATest,
    ::testing::Values(Forgery{"LinkToTheStore", R"(ln -s Corvana.sqlite "$1/.forged" && mv -fT "$1/.forged" "$1/Corvana.lock")"},
                      Forgery{"NamedPipe", R"(mkfifo "$1/.forged" && mv -fT "$1/.forged" "$1/Corvana.lock")"}),
    [](const auto& info) { return std::string(info.param.name); });

// Where the first start, recovering a test the program was killed in, is itself killed: just as
// its files are moved, as the top ST events begin, or as the results begin (after the top ST
// events were saved).
struct RecoveryKill
{
    const char* name;
    const char* breakAt;
    // Killed as the function returns rather than as it is entered.
    bool onReturn = false;
};

void PrintTo(const RecoveryKill& c, std::ostream* os)
{
    *os << c.name;
}

class RecoveryKilled : public ShellTest, public ::testing::WithParamInterface<RecoveryKill>
{
protected:
    // A test killed 40 s into its first stage, as the store and its heart rates tell it.
    void leaveAnInterruptedTest()
    {
        Patient* patient = readyPatient();
        StressTest* test = newTest(patient);
        runningStage(test, 1, QStringLiteral("Stage 1"), 60);
        ASSERT_TRUE(patient->save());
        QFile heartRates(docs.filePath(test->folder() + QStringLiteral("/hr.dat")));
        ASSERT_TRUE(heartRates.open(QIODevice::WriteOnly));
        ASSERT_EQ(heartRates.write(QByteArray(2 * 40, '\x50')), 2 * 40);
    }

    // Starts the program on the folder under the debugger, which kills it as it enters the
    // function, or as it returns; the debugger's output when the kill did not come there.
    QString startAndKillAt(const RecoveryKill& at)
    {
        QStringList commands{QStringLiteral("set breakpoint pending on"),
                             QStringLiteral("break ") + QLatin1String(at.breakAt), QStringLiteral("run")};
        if (at.onReturn)
            commands << QStringLiteral("finish");
        commands << QStringLiteral("signal SIGKILL");
        QStringList arguments{QStringLiteral("-q"), QStringLiteral("-batch"), QStringLiteral("-nx")};
        for (const QString& command : std::as_const(commands))
            arguments << QStringLiteral("-ex") << command;
        arguments << QStringLiteral("--args") << QString::fromUtf8(demoRunProgram()) << QStringLiteral("--documents")
                  << docs.path();
        QProcess debugger;
        diesWithThisProcess(debugger);
        debugger.start(QStringLiteral("gdb"), arguments);
        if (!debugger.waitForStarted())
            return QStringLiteral("gdb did not start");
        const bool ended = waitUntil([&] { return debugger.state() == QProcess::NotRunning; }, kLongWaitMs);
        if (!ended) {
            debugger.kill();
            debugger.waitForFinished();
        }
        const QString out = QString::fromUtf8(debugger.readAllStandardOutput());
        if (!ended)
            return QStringLiteral("gdb had not ended within %1 s: ").arg(kLongWaitMs / 1000) + out.right(2000);
        // Past the breakpoint the debugger's only command is the kill.
        return out.contains(QStringLiteral("hit Breakpoint")) ? QString()
                                                              : out.right(2000) + debugger.readAllStandardError().right(2000);
    }

    static constexpr int kLongWaitMs = 5 * 60 * 1000;
};

TEST_P(RecoveryKilled, TheNextStartGivesTheOneTrueReason)
{
    const RecoveryKill& c = GetParam();
    if (QStandardPaths::findExecutable(QStringLiteral("gdb")).isEmpty())
        GTEST_SKIP() << "the kill at a step of the recovery takes gdb";
    settings();
    ASSERT_NO_FATAL_FAILURE(leaveAnInterruptedTest());
    restart();
    const QString killed = startAndKillAt(c);
    ASSERT_TRUE(killed.isEmpty()) << "the first start was not killed in its recovery:\n" << killed.toStdString();

    QTemporaryDir noPrograms;
    AppDelegate program;
    ASSERT_TRUE(program.launch(noPrograms.path(), kScreenWidth, &settings(), silentPrintPort()));
    const QList<Patient*> patients = Patient::myPatients().value_or(QList<Patient*>{});
    ASSERT_EQ(patients.size(), 1);
    ASSERT_EQ(patients.first()->myStressTests().size(), 1);
    const StressTest& test = *patients.first()->myStressTests().first();
    const QString reason = test.stopReason();
    RecordProperty("reason", reason.toStdString());
    // A recovery killed once its files were moved leaves no working heart rates: only the note
    // saved before the move tells the next start that the test did not run to its end.
    const std::string found = "the next start found \"" + reason.toStdString() + "\"";
    EXPECT_TRUE(reason.contains(TestEndNote::kInterrupted)) << found << ", not that the test was interrupted";
    EXPECT_FALSE(reason.contains(TestEndNote::kEndNotCompleted)) << found << ": it took the moved files for a completion's";
    EXPECT_FALSE(reason.contains(TestEndNote::kEndNotSaved)) << found << ": it took the moved files for a completion's";
    EXPECT_FALSE(InterruptedTestRecovery::isInterrupted(test)) << "recovered once";
    closeTopLevels();
}

INSTANTIATE_TEST_SUITE_P(FromOutside, RecoveryKilled,
                         ::testing::Values(RecoveryKill{"AsItsFilesAreMoved",
                                                        "corvana::NSStressTestDataManager::completedECGsWithDuration", true},
                                           RecoveryKill{"AsTheTopSTBegins", "corvana::StressTest::cauculateTopST"},
                                           RecoveryKill{"AsTheResultsBegin", "corvana::CompletedTestResults::compute"}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace corvana::test
