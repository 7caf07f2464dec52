// The test's folder changed under a running test: moved away with the Documents folder and a
// copy put in its place, or on a disk the kernel turned read-only after an error. The room kept for saving
// goes back to the disk in the folder the test was recorded in; a completion that cannot keep the
// recording saves no results, says why on the screen and leaves the test to the next start with
// write access, which completes it whole.
#include "app/control/MainLog.h"
#include "app/records/InterruptedTestRecovery.h"
#include "app/records/MaxHREvent.h"
#include "app/records/STStressResult.h"
#include "app/records/StoreReserve.h"
#include "app/records/StressTest.h"
#include "tests/app/control/LiveParts.h"
#include "tests/support/ErrorRemountedDisk.h"
#include "tests/support/OpenAlerts.h"

#include <QDirIterator>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>

namespace corvana {
namespace {

// 60 s of exercise and 20 s of recovery, the folder changed 20 s in.
constexpr int kChangedAt = 20;

StressTestCreator::Protocol sixtyAndTwenty()
{
    StressTestCreator::Protocol protocol = test::LiveParts::shortProtocol();
    protocol.stress = {test::LiveParts::row(30, 50), test::LiveParts::row(30, 100)};
    protocol.defaultRecovery = {test::LiveParts::row(20, 25)};
    return protocol;
}

// Every room kept for saving under a folder, however deep.
QStringList roomsKeptUnder(const QString& folder)
{
    QStringList kept;
    QDirIterator found(folder, {StoreReserve::kFileName}, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (found.hasNext())
        kept.append(found.next());
    return kept;
}

class FolderNeverFollowedCompletion : public test::LiveParts
{
protected:
    ~FolderNeverFollowedCompletion() override { test::closeAlerts(); }

    // Runs the test to `kChangedAt` s of exercise, lets `change` act on the disk, and records on
    // until the stage clock ends the test.
    StressTest* exerciseWith(const std::function<void()>& change)
    {
        test::DemoRecording ecg(QStringLiteral("StaticECG.dat"));
        StressTest* test = toExercise(ecg, sixtyAndTwenty());
        if (!test)
            return nullptr;
        controller.run().stopRecordTimer();
        for (; recorded_ < kChangedAt; ++recorded_)
            recordSecond(ecg);
        change();
        if (::testing::Test::HasFatalFailure())
            return nullptr;
        for (; controller.state().currentState() == MainScreenState::kExercise && recorded_ < 200; ++recorded_)
            recordSecond(ecg);
        return test;
    }

    int recorded_ = 1;
};

TEST_F(FolderNeverFollowedCompletion, TheRoomKeptIsGivenBackInTheFolderTheTestWasRecordedIn)
{
    // Another process moves the Documents folder away and puts a copy in its place.
    const QString away = docs.path() + QStringLiteral(".away");
    const QString script = QStringLiteral(R"(cp -a "$1" "$1.copy" && mv "$1" "$1.away" && mv "$1.copy" "$1")");
    StressTest* test = exerciseWith([&] {
        ASSERT_EQ(roomsKeptUnder(docs.path()).size(), 1) << "no room was kept for saving the test";
        QString output;
        ASSERT_TRUE(test::runDiskCommand(QStringLiteral("sh"),
                                         {QStringLiteral("-c"), script, QStringLiteral("sh"), docs.path()}, &output))
            << output.toStdString();
    });
    const QStringList left = roomsKeptUnder(away);
    QDir(away).removeRecursively();
    ASSERT_NE(test, nullptr);
    ASSERT_EQ(controller.state().currentState(), MainScreenState::kReview);
    EXPECT_NE(test->maxHREvent(), nullptr) << "the test completed whole where it began";
    EXPECT_TRUE(left.isEmpty()) << "room kept for good in " << left.join(u' ').toStdString();
}

bool closed(const StressTest& test)
{
    const QList<StressTestLevel*> stages = test.myLevels();
    return !stages.isEmpty() && std::all_of(stages.begin(), stages.end(), [](const StressTestLevel* stage) {
        return stage->state() == StressTestLevel::kClosed;
    });
}

TEST_F(FolderNeverFollowedCompletion, ADiskTurnedReadOnlyLeavesTheTestToTheNextStartWithWriteAccess)
{
    test::ErrorRemountedDisk disk;
    if (!disk.mounted())
        GTEST_SKIP() << "no ext4 disk can be loop-mounted here (it takes root)";
    // The program's log stays in the test's own folder, which the disk must not hold open.
    MainLog::shared();
    qputenv("CORVANA_DOCUMENTS", disk.path().toUtf8());
    StressTest* test = exerciseWith([&] { ASSERT_TRUE(disk.failAndTurnReadOnly()); });
    ASSERT_NE(test, nullptr);
    EXPECT_GE(recorded_, 80) << "the stage clock ran the whole protocol";
    const QStringList alerts = test::closeAlerts() + screen.steps.filter(QStringLiteral("alert "));
    const QStringList told = alerts.filter(QStringLiteral("could not be completed"));
    RecordProperty("told", told.join(u'\n').toStdString());
    ASSERT_EQ(told.size(), 1) << alerts.join(u'\n').toStdString();
    EXPECT_TRUE(told[0].contains(QStringLiteral("Read-only file system"))) << told[0].toStdString();
    EXPECT_NE(controller.state().currentState(), MainScreenState::kReview) << "a test with no results is shown";
    EXPECT_FALSE(closed(*test)) << "stages closed as for a completed test";
    EXPECT_TRUE(test->stResults().isEmpty()) << "results worked out from no recording";

    // Write access back, and the next start.
    const QString folder = test->folder();
    restart();
    QString why;
    ASSERT_TRUE(disk.repairAndRemount(why)) << why.toStdString();
    NSStressTestDataManager next;
    InterruptedTestRecovery::recoverAll(next);
    StressTest* again = Patient::myPatients().value().first()->myStressTests().first();
    ASSERT_EQ(again->folder(), folder);
    EXPECT_TRUE(closed(*again));
    EXPECT_NE(again->maxHREvent(), nullptr);
    const QList<STStressResult*> results = again->stResults();
    EXPECT_FALSE(results.isEmpty());
    EXPECT_TRUE(std::any_of(results.begin(), results.end(), [](const STStressResult* r) { return r->st() != 0.0f; }))
        << "every ST result is 0";
    const QStringList left = roomsKeptUnder(disk.path());
    EXPECT_TRUE(left.isEmpty()) << "room kept for good in " << left.join(u' ').toStdString();
}

// The disk under the store and the recording fails during the test and takes nothing more: the
// completion says up to where the disk holds the recording, never that nothing is lost, and the
// next start, which finds the test's record simply ending, names the failing disk as well as a
// stop of the program.
class UnreadTestsFailingDisk : public FolderNeverFollowedCompletion
{
};

TEST_F(UnreadTestsFailingDisk, IsNamedByTheCompletionAndTheNextStart)
{
    test::ErrorRemountedDisk disk;
    if (!disk.mounted())
        GTEST_SKIP() << "no ext4 disk can be loop-mounted here (it takes root)";
    MainLog::shared();
    qputenv("CORVANA_DOCUMENTS", disk.path().toUtf8());
    StressTest* test = exerciseWith([&] { ASSERT_TRUE(disk.fail()); });
    ASSERT_NE(test, nullptr);
    const QStringList told = (test::closeAlerts() + screen.steps).filter(QStringLiteral("could not be completed"));
    RecordProperty("told", told.join(u'\n').toStdString());
    ASSERT_EQ(told.size(), 1) << screen.steps.join(u'\n').toStdString();
    EXPECT_TRUE(told[0].contains(QStringLiteral("The disk holds the recording up to"))) << told[0].toStdString();
    EXPECT_FALSE(told[0].contains(QStringLiteral("Nothing recorded is lost"))) << told[0].toStdString();

    restart();
    QString why;
    ASSERT_TRUE(disk.repairAndRemount(why)) << why.toStdString();
    NSStressTestDataManager next;
    ASSERT_EQ(InterruptedTestRecovery::recoverAll(next).recovered.size(), 1);
    const QString reason = Patient::myPatients().value().first()->myStressTests().first()->stopReason();
    RecordProperty("reason", reason.toStdString());
    EXPECT_FALSE(reason.contains(QStringLiteral("the program stopped during the test"))) << reason.toStdString();
    EXPECT_TRUE(reason.contains(QStringLiteral("disk failed"))) << reason.toStdString();
}

} // namespace
} // namespace corvana
