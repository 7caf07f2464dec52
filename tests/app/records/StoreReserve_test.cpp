// The room kept on the disk for saving a test: blocks of its own on a real small disk, which a
// full disk cannot take, given back a portion at a time; none on a disk without that much room.
#include "app/records/StoreReserve.h"
#include "app/records/InterruptedTestRecovery.h"
#include "tests/app/records/RecordingFilesTestSupport.h"
#include "tests/app/records/RecordsTestSupport.h"
#include "tests/support/MountedTmpfs.h"

#include <QDir>
#include <QFile>
#include <QStorageInfo>

#include <ostream>

namespace corvana::test {
namespace {

class StoreReserveOnDisk : public Records
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(Records::SetUp());
        if (!disk.mounted())
            GTEST_SKIP() << "no tmpfs can be mounted here (it takes root)";
        qputenv("CORVANA_DOCUMENTS", disk.path().toUtf8());
        test_ = newTest(readyPatient());
        ASSERT_TRUE(test_->save());
    }

    qint64 free() const { return QStorageInfo(disk.path()).bytesFree(); }
    QString folder() const { return QDir(disk.path()).filePath(test_->folder()); }
    bool kept() const { return QFile::exists(folder() + u'/' + StoreReserve::kFileName); }

    MountedTmpfs disk{8 * 1024};
    StressTest* test_ = nullptr;
};

TEST_F(StoreReserveOnDisk, HoldsItsRoomAndGivesItBackAPortionAtATime)
{
    const qint64 before = free();
    ASSERT_TRUE(StoreReserve::keepFor(*test_, folder()));
    EXPECT_LE(free(), before - StoreReserve::kBytes) << "the room is the disk's no more";
    qint64 portions = 0;
    for (qint64 last = free(); StoreReserve::release(); last = free()) {
        ++portions;
        EXPECT_GE(free(), last + StoreReserve::kPortionBytes);
    }
    EXPECT_EQ(portions, StoreReserve::kBytes / StoreReserve::kPortionBytes);
    EXPECT_FALSE(kept());
    EXPECT_GE(free(), before);
}

TEST_F(StoreReserveOnDisk, IsGivenBackWholeByTheTestItWasKeptFor)
{
    ASSERT_TRUE(StoreReserve::keepFor(*test_, folder()));
    // A later start reads the test again and drops what a stopped run left.
    const QString name = test_->folder();
    restart();
    StressTest* again = Patient::myPatients().value().first()->myStressTests().first();
    ASSERT_EQ(again->folder(), name);
    test_ = again;
    StoreReserve::drop(folder());
    EXPECT_FALSE(kept());
    EXPECT_FALSE(StoreReserve::release());
}

TEST_F(StoreReserveOnDisk, ADiskWithoutThatMuchRoomKeepsNone)
{
    ASSERT_TRUE(disk.fill());
    EXPECT_FALSE(StoreReserve::keepFor(*test_, folder()));
    EXPECT_FALSE(kept());
    EXPECT_FALSE(StoreReserve::release());
}

// A test whose room was left in its folder by a run that could not give it back: stopped before
// or after its completion.
struct LeftRoom
{
    const char* name;
    bool finished;
};

void PrintTo(const LeftRoom& c, std::ostream* out)
{
    *out << c.name;
}

class RoomLeftByAStoppedRun : public RecordingFiles, public ::testing::WithParamInterface<LeftRoom>
{
};

TEST_P(RoomLeftByAStoppedRun, IsGivenBackAtTheNextStart)
{
    constexpr int kSeconds = 5;
    StressTestLevel* first = stage(test_, 1.0f, QStringLiteral("Stress 1"), 60.0f);
    record(kSeconds);
    if (GetParam().finished) {
        files.completedECGsWithDuration(float(kSeconds), NSStressTestDataManager::kRunning);
        first->setState(StressTestLevel::kClosed);
        first->duration_real = float(kSeconds);
    } else {
        first->setState(StressTestLevel::kRunning);
        test_->setWait(TestWait::kExercise);
    }
    ASSERT_TRUE(test_->save());
    ASSERT_TRUE(StoreReserve::keepFor(*test_, docs.filePath(test_->folder())));
    const QString reserve = path(StoreReserve::kFileName);
    ASSERT_TRUE(QFile::exists(reserve));

    restart();
    NSStressTestDataManager next;
    const InterruptedTestRecovery::Outcome outcome = InterruptedTestRecovery::recoverAll(next);
    EXPECT_EQ(outcome.recovered.size(), GetParam().finished ? 0 : 1);
    EXPECT_FALSE(QFile::exists(reserve)) << "the room kept for saving is the disk's again";
}

INSTANTIATE_TEST_SUITE_P(RecordedSurvives, RoomLeftByAStoppedRun,
                         ::testing::Values(LeftRoom{"Finished", true}, LeftRoom{"Interrupted", false}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace corvana::test
