// What a start says of a test it completes from its recording names what happened: the log gives
// the recorded seconds split as the stages keep them, and a recording without stage marks says
// whether the disk refused them or an older version, which made none, recorded the test. A test
// that waits for its folder is told, whatever phase it was left in.
#include "app/records/InterruptedTestRecovery.h"
#include "app/records/StageMarks.h"
#include "app/records/StaticLevel.h"
#include "app/records/TestEndNote.h"
#include "tests/app/records/RecordingFilesTestSupport.h"
#include "tests/app/records/TakenTestFolder.h"
#include "tests/support/LogWatch.h"

namespace corvana::test {
namespace {

struct StoredStage
{
    const char* name;
    float duration;
    int64_t state;
    float real;
};

enum class Marks { Made, Refused, NeverMade };

struct Recovered
{
    const char* name;
    std::vector<StoredStage> stages;
    int recordedSeconds;
    Marks marks;
    const char* logged;
    QString told;   // in the stop reason
    QString untrue; // never in it
};

void PrintTo(const Recovered& c, std::ostream* os)
{
    *os << c.name;
}

class RecoveredTestTexts : public RecordingFiles, public ::testing::WithParamInterface<Recovered>
{
};

TEST_P(RecoveredTestTexts, NameWhatHappened)
{
    const Recovered& c = GetParam();
    float sort = 1.0f;
    for (const StoredStage& stored : c.stages) {
        StressTestLevel* made = stage(test_, sort++, QString::fromLatin1(stored.name), stored.duration);
        made->setState(stored.state);
        made->duration_real = stored.real;
    }
    // As the exercise's start keeps it.
    test_->setWait(TestWait::kExercise);
    ASSERT_TRUE(test_->save());
    record(c.recordedSeconds);
    if (c.marks == Marks::Made)
        files.markStages(*test_);
    // A disk full at the first mark lets the file be made but refuses its room.
    if (c.marks == Marks::Refused) {
        ASSERT_TRUE(QFile(path(StageMarks::kFileName)).open(QIODevice::WriteOnly));
    }

    restart();
    const LogWatch logged(QString::fromLatin1(c.logged));
    NSStressTestDataManager next;
    ASSERT_EQ(InterruptedTestRecovery::recoverAll(next).recovered.size(), 1);
    EXPECT_TRUE(logged.seen()) << "no log line \"" << c.logged << "\"";
    const QString reason = Patient::myPatients().value().first()->myStressTests().first()->stopReason();
    EXPECT_TRUE(reason.contains(c.told)) << reason.toStdString();
    EXPECT_FALSE(reason.contains(c.untrue)) << reason.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    UnreadTests, RecoveredTestTexts,
    ::testing::Values(
        // Killed 20 s into recovery after 60 s of exercise: the split the stages keep is the one logged.
        Recovered{"KilledInRecovery",
                  {{"Stress 1", 180, StressTestLevel::kFinished, 60},
                   {"Recovery 1", 120, StressTestLevel::kRunning, 0}},
                  80,
                  Marks::Made,
                  "was interrupted after 60 s of exercise and 20 s of recovery;",
                  TestEndNote::kInterrupted,
                  QStringLiteral("Stage times after")},
        Recovered{"RecordedByAnOlderVersion",
                  {{"Stress 1", 180, StressTestLevel::kRunning, -1},
                   {"Recovery 1", 120, StressTestLevel::kPending, -1}},
                  50,
                  Marks::NeverMade,
                  "was interrupted after 50 s of exercise;",
                  QStringLiteral("recorded by an older version"),
                  QStringLiteral("the disk kept no record")},
        Recovered{"MarksRefusedByAFullDisk",
                  {{"Stress 1", 180, StressTestLevel::kRunning, -1},
                   {"Recovery 1", 120, StressTestLevel::kPending, -1}},
                  50,
                  Marks::Refused,
                  "was interrupted after 50 s of exercise;",
                  QStringLiteral("the disk kept no record"),
                  QStringLiteral("recorded by an older version")}),
    [](const auto& info) { return std::string(info.param.name); });

// A start tells of every test that waits for a folder it cannot look into, whatever phase the
// test was left in, and of no test its completion had closed.
struct WarmUpTest
{
    const char* name;
    int64_t stageState;
    bool waits;
};

void PrintTo(const WarmUpTest& c, std::ostream* os)
{
    *os << c.name;
}

class TakenWarmUpFolder : public RecordingFiles, public ::testing::WithParamInterface<WarmUpTest>
{
};

TEST_P(TakenWarmUpFolder, IsToldOnlyForATestThatWaits)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "giving a folder to another account takes root";
    const WarmUpTest& c = GetParam();
    StressTestLevel* only = stage(test_, 1.0f, QStringLiteral("Stress 1"), 180);
    only->setState(c.stageState);
    StaticLevel* warmUp = Patient::createStaticLevel();
    warmUp->rate = float(kRate);
    warmUp->duration = 30.0f;
    test_->warmup = warmUp;
    // As the warm-up's start keeps it; a completion let go of it.
    test_->setWait(c.waits ? TestWait::kWarmUp : TestWait::kNothing);
    ASSERT_TRUE(test_->save());
    record(10);
    const QString folder = docs.filePath(test_->folder());
    restart();
    const TakenTestFolder taken(folder, TakenTestFolder::By::OtherAccountsFolder);
    ASSERT_TRUE(taken.taken());

    NSStressTestDataManager next;
    const InterruptedTestRecovery::Outcome outcome = InterruptedTestRecovery::recoverAll(next);
    EXPECT_TRUE(outcome.recovered.isEmpty());
    ASSERT_EQ(outcome.refused.size(), c.waits ? 1 : 0) << outcome.refused.join(u'\n').toStdString();
    if (c.waits) {
        EXPECT_TRUE(outcome.refused.first().startsWith(QStringLiteral("Anna Keller")))
            << outcome.refused.first().toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(UnreadTests, TakenWarmUpFolder,
                         ::testing::Values(WarmUpTest{"KilledInItsWarmUp", StressTestLevel::kPending, true},
                                           WarmUpTest{"Completed", StressTestLevel::kClosed, false}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace corvana::test
