// A start whose Documents folder cannot be written (its small disk mounted read-only) cannot move
// an interrupted test's recording: it saves no results, says which test waits and why, and a
// later start with write access completes the test from its recording.
#include "app/records/InterruptedTestRecovery.h"
#include "app/records/MaxHREvent.h"
#include "app/records/STStressResult.h"
#include "tests/app/records/RecordingFilesTestSupport.h"
#include "tests/support/MountedTmpfs.h"

#include <optional>

namespace corvana::test {
namespace {

class FolderNeverFollowedCompletion : public RecordingFiles
{
protected:
    void SetUp() override
    {
        if (::geteuid() != 0)
            GTEST_SKIP() << "a disk of the test's own takes root to mount";
        // The whole Documents folder, store included, on a disk of its own.
        disk_.emplace(32 * 1024, docs.path());
        ASSERT_TRUE(disk_->mounted()) << "no tmpfs could be mounted over " << docs.path().toStdString();
        ASSERT_NO_FATAL_FAILURE(RecordingFiles::SetUp());
    }
    // The store lets go of the disk before it is unmounted.
    void TearDown() override
    {
        RecordingFiles::TearDown();
        disk_.reset();
    }
    bool setReadOnly(bool readOnly) { return disk_->setReadOnly(readOnly); }
    StressTest* storedTest() const { return Patient::myPatients().value().first()->myStressTests().first(); }

    std::optional<MountedTmpfs> disk_;
};

TEST_F(FolderNeverFollowedCompletion, AStartWithoutWriteAccessLeavesTheTestToALaterOne)
{
    constexpr int kRecorded = 40;
    runningStage(test_, 1.0f, QStringLiteral("Stress 1"), 60.0f);
    ASSERT_TRUE(test_->save());
    {
        // Recorded by a run that stopped mid-test: nothing holds the disk open for writing.
        NSStressTestDataManager run;
        run.setRate(kRate);
        run.setCurrentStressTest(test_);
        for (int s = 0; s < kRecorded; ++s)
            recordSecond(run, s);
    }
    files.setCurrentStressTest(nullptr);
    restart();
    ASSERT_TRUE(setReadOnly(true));

    NSStressTestDataManager next;
    const InterruptedTestRecovery::Outcome refused = InterruptedTestRecovery::recoverAll(next);
    RecordProperty("told", refused.refused.join(u'\n').toStdString());
    EXPECT_TRUE(refused.recovered.isEmpty());
    ASSERT_EQ(refused.refused.size(), 1);
    EXPECT_TRUE(refused.refused[0].contains(QStringLiteral("Anna Keller"))) << refused.refused[0].toStdString();
    EXPECT_TRUE(refused.refused[0].endsWith(
        QStringLiteral(": its folder refuses the moving of its recording files (Read-only file system)")))
        << refused.refused[0].toStdString();
    EXPECT_TRUE(InterruptedTestRecovery::isInterrupted(*storedTest())) << "left as the recording has it";
    EXPECT_TRUE(storedTest()->stResults().isEmpty()) << "results worked out from no recording";

    restart();
    ASSERT_TRUE(setReadOnly(false));
    const InterruptedTestRecovery::Outcome later = InterruptedTestRecovery::recoverAll(next);
    EXPECT_TRUE(later.refused.isEmpty());
    ASSERT_EQ(later.recovered.size(), 1);
    StressTest* test = storedTest();
    EXPECT_FALSE(InterruptedTestRecovery::isInterrupted(*test));
    EXPECT_FLOAT_EQ(test->runningDurationWithReal(true), float(kRecorded));
    EXPECT_NE(test->maxHREvent(), nullptr);
    EXPECT_FALSE(test->stResults().isEmpty());
}

} // namespace
} // namespace corvana::test
