// A disk that fails, or fills up, just after End, its end on record and its completion begun: the
// completion can save nothing, and the next start, on the disk put right, completes the test from
// its recording. Its ending line names what the disk did as far as it can be known: a failed disk
// keeps no word of its failure, so the line says the program stopped or the disk failed; a full
// disk is named as such, also where it was too full to take End itself. demo-run records the test
// in a child process under the debugger, which makes the disk fail or fill as End is pressed or as
// the completion begins.
#include "app/records/InterruptedTestRecovery.h"
#include "app/records/StoreReserve.h"
#include "app/records/TestEndNote.h"
#include "tests/app/shell/KilledTestFixture.h"
#include "tests/support/DebuggedChild.h"
#include "tests/support/MountedTmpfs.h"
#include "tests/support/TestPaths.h"

#include <functional>
#include <memory>
#include <ostream>

namespace corvana::test {
namespace {

// The completion's first step after the end is on record: the recording is made the disk's.
const QString kCompletionBegins = QStringLiteral("corvana::NSStressTestDataManager::syncRecording");
// End pressed, before the store saves it.
const QString kEndPressed = QStringLiteral("corvana::TestCompletion::completedStressTest");

// The Documents folder's own disk, made to fault by the debugger's shell while the child stands
// at its stop, and put right afterwards.
class FaultyDocuments
{
public:
    virtual ~FaultyDocuments() = default;
    virtual bool made() const = 0;
    virtual QString path() const = 0;
    virtual QString faultCommand() const = 0;
    virtual bool putRight(QString& why) = 0;
};

// The kernel takes the disk for failing and turns it read-only; a repair mounts it again.
class FailedDocuments : public FaultyDocuments, private ErrorRemountedDisk
{
public:
    bool made() const override { return mounted(); }
    QString path() const override { return ErrorRemountedDisk::path(); }
    QString faultCommand() const override
    {
        return QStringLiteral("shell echo 1 > /sys/fs/ext4/%1/trigger_fs_error").arg(device());
    }
    bool putRight(QString& why) override { return repairAndRemount(why); }
};

// Another program takes the room kept for saving, and then every free block.
class FullDocuments : public FaultyDocuments
{
public:
    bool made() const override { return disk_.mounted(); }
    QString path() const override { return disk_.path(); }
    QString faultCommand() const override
    {
        return QStringLiteral("shell rm -f %1/*/%2; dd if=/dev/zero of=%3 bs=4096 2>/dev/null; true")
            .arg(path(), StoreReserve::kFileName, disk_.filePath(QStringLiteral("filler")));
    }
    bool putRight(QString& why) override
    {
        why = QStringLiteral("the filler could not be removed");
        return QFile::remove(disk_.filePath(QStringLiteral("filler")));
    }

private:
    MountedTmpfs disk_{64 * 1024};
};

struct FaultAfterEnd
{
    const char* name;
    std::function<std::unique_ptr<FaultyDocuments>()> make;
    QString faultAt; // the function the disk faults as it enters
    QStringList then; // the debugger's commands after the fault
    QString told;  // what the ending line says of the disk
    bool mayHaveStopped; // whether a stop of the program looks the same on the disk
};

void PrintTo(const FaultAfterEnd& c, std::ostream* os)
{
    *os << c.name;
}

class EndOnAFaultyDisk : public InterruptedTest, public ::testing::WithParamInterface<FaultAfterEnd>
{
};

TEST_P(EndOnAFaultyDisk, TheLineNamesWhatTheDiskDid)
{
    const FaultAfterEnd& c = GetParam();
    const std::unique_ptr<FaultyDocuments> disk = c.make();
    if (!disk->made())
        GTEST_SKIP() << "a disk of the test's own takes root to mount";
    const DebuggedRun run = runProgramStoppedAt(
        QString::fromUtf8(demoRunProgram()),
        {QStringLiteral("--stress-seconds"), QStringLiteral("20"), QStringLiteral("--recovery-seconds"),
         QStringLiteral("5"), QStringLiteral("--documents"), disk->path()},
        c.faultAt, QStringList{disk->faultCommand()} + c.then, QProcessEnvironment::systemEnvironment(),
        kChildTimeoutMs);
    SCOPED_TRACE(run.output.toStdString());
    ASSERT_TRUE(run.ended && run.stopped) << "the child reached the fault's moment";
    QString why;
    ASSERT_TRUE(disk->putRight(why)) << why.toStdString();

    qputenv("CORVANA_DOCUMENTS", disk->path().toUtf8());
    AppDelegate program;
    StressTest* test = startAgainAndReadTheTest(program);
    ASSERT_NE(test, nullptr);
    EXPECT_FALSE(InterruptedTestRecovery::isInterrupted(*test)) << "completed by the start";
    const QString reason = test->stopReason();
    EXPECT_TRUE(reason.startsWith(QStringLiteral("Ended"))) << reason.toStdString();
    EXPECT_TRUE(reason.contains(c.told)) << reason.toStdString();
    EXPECT_EQ(reason.count(QStringLiteral("completed from its recording")), 1)
        << "one ending line: " << reason.toStdString();
    EXPECT_FALSE(reason.contains(QStringLiteral("the program stopped while"))) << reason.toStdString();
    EXPECT_EQ(reason.contains(QStringLiteral("the program stopped")), c.mayHaveStopped) << reason.toStdString();
    RecordStore::close();
}

INSTANTIATE_TEST_SUITE_P(
    DiskFaults, EndOnAFaultyDisk,
    ::testing::Values(
        FaultAfterEnd{"FailedDisk", [] { return std::make_unique<FailedDocuments>(); }, kCompletionBegins, {},
                      QStringLiteral("its disk failed"), true},
        FaultAfterEnd{"FullDisk", [] { return std::make_unique<FullDocuments>(); }, kCompletionBegins, {},
                      QStringLiteral("the disk was full"), false},
        // Too full for the store to take End itself: the completion goes on and saves nothing.
        FaultAfterEnd{"FullBeforeEndIsSaved", [] { return std::make_unique<FullDocuments>(); }, kEndPressed, {},
                      QStringLiteral("the disk was full"), false},
        // The same, and the program stops before the completion moves anything: only End's refused
        // save tells that the test ended.
        FaultAfterEnd{"FullBeforeEndIsSavedThenStopped", [] { return std::make_unique<FullDocuments>(); },
                      kEndPressed,
                      {QStringLiteral("break ") + kCompletionBegins, QStringLiteral("continue"),
                       QStringLiteral("signal SIGKILL")},
                      QStringLiteral("the disk was full"), false}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace corvana::test
