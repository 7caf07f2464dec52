// A disk that fails just after End, its end on record and its completion begun: the completion can
// keep nothing, and the next start, on the repaired disk, completes the test from its recording.
// Its ending line names the disk that failed, not only a stop of the program. demo-run records the
// test in a child process under the debugger, which fails the disk as the completion begins.
#include "app/records/InterruptedTestRecovery.h"
#include "app/records/TestEndNote.h"
#include "tests/app/shell/KilledTestFixture.h"
#include "tests/support/DebuggedChild.h"
#include "tests/support/TestPaths.h"

#include <ostream>

namespace corvana::test {
namespace {

// The completion's first step after the end is on record: the recording is made the disk's.
const QString kCompletionBegins = QStringLiteral("corvana::NSStressTestDataManager::syncRecording");

// A disk the kernel takes for failing at a word from the debugger's shell.
class DiskFailedByShell : public ErrorRemountedDisk
{
public:
    QString failCommand() const
    {
        return QStringLiteral("shell echo 1 > /sys/fs/ext4/%1/trigger_fs_error").arg(device());
    }
};

class EndOnAFailingDisk : public InterruptedTest
{
};

TEST_F(EndOnAFailingDisk, TheLineNamesTheFailedDisk)
{
    DiskFailedByShell disk;
    if (!disk.mounted())
        GTEST_SKIP() << "no ext4 disk can be loop-mounted here (it takes root)";
    const DebuggedRun run = runProgramStoppedAt(
        QString::fromUtf8(demoRunProgram()),
        {QStringLiteral("--stress-seconds"), QStringLiteral("20"), QStringLiteral("--recovery-seconds"),
         QStringLiteral("5"), QStringLiteral("--documents"), disk.path()},
        kCompletionBegins, {disk.failCommand()}, QProcessEnvironment::systemEnvironment(), kChildTimeoutMs);
    SCOPED_TRACE(run.output.toStdString());
    ASSERT_TRUE(run.ended && run.stopped) << "the child's completion began";
    ASSERT_TRUE(run.output.contains(QStringLiteral("could not be completed"))) << "the completion met the failed disk";
    QString why;
    ASSERT_TRUE(disk.repairAndRemount(why)) << why.toStdString();

    qputenv("CORVANA_DOCUMENTS", disk.path().toUtf8());
    AppDelegate program;
    StressTest* test = startAgainAndReadTheTest(program);
    ASSERT_NE(test, nullptr);
    EXPECT_FALSE(InterruptedTestRecovery::isInterrupted(*test)) << "completed by the start";
    const QString reason = test->stopReason();
    EXPECT_TRUE(reason.startsWith(QStringLiteral("Ended"))) << reason.toStdString();
    EXPECT_TRUE(reason.contains(QStringLiteral("its disk failed"))) << reason.toStdString();
    EXPECT_FALSE(reason.contains(QStringLiteral("the program stopped while"))) << reason.toStdString();
    RecordStore::close();
}

} // namespace
} // namespace corvana::test
