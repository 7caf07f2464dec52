// A test whose exercise began and whose completion never ran or never finished (the program
// killed, the power gone) is completed at the next start from its recording, wherever the
// completion left its files; a test that waits for nothing is left as it is. A store of an earlier
// version, which kept no wait, is read once from what that version left: a re-test it made, its
// stage finished and its files kept, waits for nothing, its folder away at the first start too.
#include "app/records/InterruptedTestRecovery.h"
#include "app/records/MaxHREvent.h"
#include "app/records/TestEndNote.h"
#include "tests/app/records/RecordingFilesTestSupport.h"

#include <QDir>

#include <ostream>

namespace corvana::test {
namespace {

struct StoredStage
{
    float duration;
    int64_t state;
    float real;
};

struct Interruption
{
    const char* name;
    std::vector<StoredStage> stages;
    int recordedSeconds;
    bool recovered;
    std::vector<float> reals;  // after recovery
    std::vector<float> spaces; // after recovery
    QStringList moved{};       // working files the completion had renamed before the kill
    // What the test waits for as the program kept it; none in an earlier version's store.
    std::optional<TestWait> wait = TestWait::kExercise;
    QString reason{};          // its reasons for termination before the start
};

class InterruptedTests : public RecordingFiles, public ::testing::WithParamInterface<Interruption>
{
};

TEST_P(InterruptedTests, CompletesFromTheWorkingFiles)
{
    const Interruption& c = GetParam();
    float sort = 1.0f;
    for (const StoredStage& stored : c.stages) {
        StressTestLevel* made = stage(test_, sort, QStringLiteral("Stress %1").arg(sort), stored.duration);
        made->setState(stored.state);
        made->duration_real = stored.real;
        sort += 1.0f;
    }
    if (c.wait)
        test_->setWait(*c.wait);
    else
        test_->waitsFor.clear();
    test_->stopReason = c.reason;
    ASSERT_TRUE(test_->save());
    record(c.recordedSeconds);
    // As the record step leaves them: the stages as stored.
    files.markStages(*test_);
    const QString folder = test_->folder();
    const auto fileOf = [&](const QString& name) { return docs.filePath(folder + u'/' + name); };

    // The next start: a fresh store and data manager.
    restart();
    for (const QString& name : c.moved)
        ASSERT_TRUE(QFile::rename(fileOf(name), fileOf(QStringLiteral("running_") + name))) << name.toStdString();
    NSStressTestDataManager next;
    const QStringList told = InterruptedTestRecovery::recoverAll(next).recovered;
    StressTest* test = Patient::myPatients().value().first()->myStressTests().first();
    ASSERT_EQ(test->folder(), folder);
    ASSERT_EQ(told.size(), c.recovered ? 1 : 0);
    if (!c.recovered) {
        EXPECT_TRUE(QFile::exists(fileOf(QStringLiteral("hr.dat"))) || QFile::exists(fileOf(QStringLiteral("running_hr.dat")))
                    || c.recordedSeconds == 0);
        EXPECT_EQ(test->stopReason(), c.reason);
        EXPECT_FALSE(InterruptedTestRecovery::isInterrupted(*test));
        EXPECT_EQ(test->waitsFor.variant(), QVariant(qint64(TestWait::kNothing))) << "kept once read";
        return;
    }
    EXPECT_TRUE(told.first().contains(QStringLiteral("Anna Keller")));
    EXPECT_TRUE(told.first().endsWith(TestEndNote::clockText(float(c.recordedSeconds)) + QStringLiteral(" recorded")));
    // A completion cut short ran after the test ended; the line says so, and where it was completed,
    // in place of any an earlier version wrote.
    // Heart rates moved from an exercise the store keeps running: only End's completion moves them.
    const bool movedAtEnd = c.wait == TestWait::kExercise && c.moved.contains(QStringLiteral("hr.dat"));
    const bool ended =
        c.wait == TestWait::kCompletion || movedAtEnd || c.reason == TestEndNote::kEarlierEndNotCompleted;
    const QString line = TestEndNote::completedLine(ended ? TestEndNote::kEndNotCompleted : TestEndNote::kInterrupted,
                                                    CompletedAt::kStart);
    const QString kept = c.reason == TestEndNote::kEarlierEndNotCompleted ? QString() : c.reason;
    EXPECT_EQ(test->stopReason(), kept.isEmpty() ? line : kept + u'\n' + line);
    EXPECT_EQ(test->wait(), TestWait::kNothing);
    EXPECT_NE(test->maxHREvent(), nullptr);
    EXPECT_FLOAT_EQ(test->runningDurationWithReal(true), float(c.recordedSeconds));
    const QList<StressTestLevel*> stages = test->myLevels();
    for (qsizetype i = 0; i < stages.size(); ++i) {
        EXPECT_EQ(stages[i]->state(), 3) << i;
        EXPECT_FLOAT_EQ(stages[i]->duration_real(), c.reals[std::size_t(i)]) << i;
        EXPECT_FLOAT_EQ(stages[i]->duration_space(), c.spaces[std::size_t(i)]) << i;
    }
    for (const char* file : {"hr.dat", "ecg.dat", "STIndex.dat"}) {
        EXPECT_FALSE(QFile::exists(fileOf(QString::fromLatin1(file)))) << file;
        EXPECT_TRUE(QFile::exists(fileOf(QStringLiteral("running_") + QString::fromLatin1(file)))) << file;
    }
    // What was recorded reads back by second from the exercise files.
    next.setRate(kRate);
    next.setCurrentStressTest(test);
    EXPECT_TRUE(readsSecond(next, NSStressTestDataManager::kRunning, c.recordedSeconds - 2));
    EXPECT_TRUE(InterruptedTestRecovery::recoverAll(next).recovered.isEmpty()) << "recovered once";
}

INSTANTIATE_TEST_SUITE_P(
    Records, InterruptedTests,
    ::testing::Values(
        // Killed 62 s in: the first stage finished and stored, the second's stored seconds stale;
        // the stage never begun ran for no time.
        Interruption{"InTheSecondStage", {{60, 2, 60}, {60, 1, 1}, {30, 0, -1}}, 62, true, {60, 2, 0}, {0, 58, 30}},
        // Killed before any stage change was stored.
        Interruption{"InTheFirstStage", {{60, 1, -1}, {60, 0, -1}}, 25, true, {25, 0}, {35, 60}},
        // Killed 10 s into recovery after 40 s of exercise: the jump stored the recovery's begin.
        Interruption{"InRecovery",
                     {{180, 2, 40}, {180, 2, 0}, {120, 1, -1}, {120, 0, -1}},
                     50,
                     true,
                     {40, 0, 10, 0},
                     {0, 0, 110, 120}},
        // A stage passed over by a jump before its state was stored.
        Interruption{"AfterAJump", {{30, 2, 10}, {30, 0, -1}, {30, 1, 0}}, 40, true, {10, 0, 30}, {0, 0, 0}},
        // Killed during the completion, after it had moved some or all of the files.
        Interruption{"WhileCompletingAllMoved",
                     {{60, 2, 60}, {60, 1, 1}, {30, 0, -1}},
                     62,
                     true,
                     {60, 2, 0},
                     {0, 58, 30},
                     {"hr.dat", "ecg.dat", "STIndex.dat", "STContent.dat", "spO2.dat", "device.dat"},
                     TestWait::kCompletion},
        Interruption{"WhileCompletingHalfMoved", {{60, 1, -1}}, 25, true, {25}, {35}, {"hr.dat", "spO2.dat"},
                     TestWait::kCompletion},
        // End's own record refused by a full disk, its completion cut short after the move.
        Interruption{"EndNotOnRecord", {{60, 1, -1}}, 25, true, {25}, {35},
                     {"hr.dat", "ecg.dat", "STIndex.dat", "STContent.dat", "spO2.dat", "device.dat"},
                     TestWait::kExercise},
        // A start's completion of an interrupted test cut short after the move: still interrupted.
        Interruption{"RecoveryCutShortAfterTheMove", {{60, 1, -1}}, 25, true, {25}, {35},
                     {"hr.dat", "ecg.dat", "STIndex.dat", "STContent.dat", "spO2.dat", "device.dat"},
                     TestWait::kInterruptedCompletion},
        // Ended and killed before its completion moved anything.
        Interruption{"WhileCompletingNoneMoved", {{60, 1, -1}}, 25, true, {25}, {35}, {}, TestWait::kCompletion},
        // Whatever the user wrote as its reason, the kept wait says how it ended.
        Interruption{"ReasonRewritten", {{60, 1, -1}}, 25, true, {25}, {35}, {}, TestWait::kCompletion, "Fatigue."},
        // Interrupted in a pre-test phase: no exercise began.
        Interruption{"BeforeTheExercise", {{60, 0, -1}}, 10, false, {}, {}, {}, TestWait::kNothing},
        // A re-test: its stage finished, its files kept as the exercise's; it waits for nothing.
        Interruption{"ReTest",
                     {{60, 2, 60}},
                     60,
                     false,
                     {},
                     {},
                     {"hr.dat", "ecg.dat", "STIndex.dat", "STContent.dat", "spO2.dat", "device.dat"},
                     TestWait::kNothing},
        // Begun stages but no working files, as an imported test has.
        Interruption{"WithoutWorkingFiles", {{60, 2, 60}}, 0, false, {}, {}, {}, TestWait::kNothing},
        // An earlier version's store: killed in exercise, its working files left.
        Interruption{"EarlierVersionInTheSecondStage", {{60, 2, 60}, {60, 1, 1}, {30, 0, -1}}, 62, true,
                     {60, 2, 0}, {0, 58, 30}, {}, std::nullopt},
        // An earlier version's completion cut short after it moved every file, its line written first.
        Interruption{"EarlierVersionWhileCompleting", {{60, 1, -1}}, 25, true, {25}, {35},
                     {"hr.dat", "ecg.dat", "STIndex.dat", "STContent.dat", "spO2.dat", "device.dat"}, std::nullopt,
                     TestEndNote::kEarlierEndNotCompleted},
        // A re-test an earlier version made: read once as waiting for nothing.
        Interruption{"EarlierVersionReTest", {{60, 2, 60}}, 60, false, {}, {},
                     {"hr.dat", "ecg.dat", "STIndex.dat", "STContent.dat", "spO2.dat", "device.dat"}, std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

// A store of an earlier version, which kept no wait, whose test folder is away at the first start:
// what the test waits for is read from its stages alone, kept, and holds once the folder is back.
struct AwayAtTheFirstStart
{
    const char* name;
    std::vector<StoredStage> stages;
    // The start names it as one that waits for its folder.
    bool waits;
};

void PrintTo(const AwayAtTheFirstStart& c, std::ostream* out)
{
    *out << c.name;
}

class EarlierVersionFolderAway : public RecordingFiles, public ::testing::WithParamInterface<AwayAtTheFirstStart>
{
};

TEST_P(EarlierVersionFolderAway, WaitsOnlyWhenAStageWasRunning)
{
    const AwayAtTheFirstStart& c = GetParam();
    float sort = 1.0f;
    for (const StoredStage& stored : c.stages) {
        StressTestLevel* made = stage(test_, sort, QStringLiteral("Stress %1").arg(sort), stored.duration);
        made->setState(stored.state);
        made->duration_real = stored.real;
        sort += 1.0f;
    }
    test_->waitsFor.clear();
    ASSERT_TRUE(test_->save());
    record(30);
    files.markStages(*test_);
    // As a re-test left its files: all of them its exercise's.
    if (!c.waits) {
        ASSERT_TRUE(files.completedECGsWithDuration(-1.0f, NSStressTestDataManager::kRunning).isEmpty());
    }
    files.setCurrentStressTest(nullptr);
    const QString folder = docs.filePath(test_->folder());
    const QString away = folder + QStringLiteral(".away");

    restart();
    ASSERT_TRUE(QDir().rename(folder, away));
    NSStressTestDataManager next;
    const InterruptedTestRecovery::Outcome first = InterruptedTestRecovery::recoverAll(next);
    StressTest* test = Patient::myPatients().value().first()->myStressTests().first();
    EXPECT_TRUE(first.recovered.isEmpty()) << first.recovered.join(u'\n').toStdString();
    EXPECT_EQ(first.refused.size(), c.waits ? 1 : 0) << first.refused.join(u'\n').toStdString();
    EXPECT_EQ(test->waitsFor.variant(), QVariant(qint64(c.waits ? TestWait::kExercise : TestWait::kNothing)))
        << "kept as read at the first start";

    // The folder back: a test that waited is completed; one that did not stays as it was.
    restart();
    ASSERT_TRUE(QDir().rename(away, folder));
    const InterruptedTestRecovery::Outcome back = InterruptedTestRecovery::recoverAll(next);
    test = Patient::myPatients().value().first()->myStressTests().first();
    EXPECT_EQ(back.recovered.size(), c.waits ? 1 : 0) << back.recovered.join(u'\n').toStdString();
    EXPECT_TRUE(back.refused.isEmpty()) << back.refused.join(u'\n').toStdString();
    EXPECT_EQ(test->wait(), TestWait::kNothing);
    EXPECT_EQ(test->stopReason().isEmpty(), !c.waits) << test->stopReason().toStdString();
    EXPECT_EQ(test->isCompleted(), c.waits);
}

INSTANTIATE_TEST_SUITE_P(
    Records, EarlierVersionFolderAway,
    ::testing::Values(
        // Killed in its second stage.
        AwayAtTheFirstStart{"KilledInExercise", {{60, 2, 60}, {60, 1, 1}, {30, 0, -1}}, true},
        // A re-test: its one stage finished, its files its exercise's.
        AwayAtTheFirstStart{"ReTest", {{30, 2, 30}}, false}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace corvana::test
