// What others do to the disk under a running test: another process moves the Documents folder
// away (as a sync client or a restore does) and leaves a new one or a copy in its place, and the
// test still completes whole in the folder it began in, which no other program may take; a
// disk with less room than the store keeps for the end of a test is told at Run.
#include "app/records/MaxHREvent.h"
#include "app/records/STStressResult.h"
#include "app/records/StoreReserve.h"
#include "app/records/StressTest.h"
#include "platform/documents/DocumentsLock.h"
#include "tests/app/control/LiveParts.h"
#include "tests/support/MountedTmpfs.h"
#include "tests/support/OpenAlerts.h"
#include "tests/support/ParentDeath.h"

#include <QProcess>

#include <fcntl.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>

namespace corvana {
namespace {

constexpr int kProcessWaitMs = 60000;

QString yesNo(bool yes)
{
    return yes ? QStringLiteral("yes") : QStringLiteral("no");
}

// Two exercise stages of 40 s and a recovery stage of 20 s.
StressTestCreator::Protocol eightySecondProtocol()
{
    StressTestCreator::Protocol protocol = test::LiveParts::shortProtocol();
    protocol.stress = {test::LiveParts::row(40, 50), test::LiveParts::row(40, 100)};
    protocol.defaultRecovery = {test::LiveParts::row(20, 25)};
    return protocol;
}

// What another process does to the Documents folder ($1) while the test runs.
struct FolderReplacement
{
    const char* name;
    const char* script;
};

void PrintTo(const FolderReplacement& c, std::ostream* os)
{
    *os << c.name;
}

class FolderReplacedDuringATest : public test::LiveParts, public ::testing::WithParamInterface<FolderReplacement>
{
protected:
    ~FolderReplacedDuringATest() override
    {
        test::closeAlerts();
        QDir(away()).removeRecursively();
    }
    QString away() const { return docs.path() + QStringLiteral(".away"); }
};

TEST_P(FolderReplacedDuringATest, TheTestCompletesWholeWhereItBeganAndNoOtherProgramTakesIt)
{
    const FolderReplacement& c = GetParam();
    // As the program holds its folder.
    DocumentsLock lock;
    ASSERT_EQ(lock.tryLock(docs.path()), DocumentsLock::Outcome::Held);
    test::DemoRecording ecg(QStringLiteral("StaticECG.dat"));
    StressTest* test = toExercise(ecg, eightySecondProtocol());
    ASSERT_NE(test, nullptr);
    controller.run().stopRecordTimer();
    int recorded = 1;
    for (; recorded < 20; ++recorded)
        recordSecond(ecg);

    QProcess other;
    test::diesWithThisProcess(other);
    other.start(QStringLiteral("sh"), {QStringLiteral("-c"), QString::fromLatin1(c.script), QStringLiteral("sh"),
                                       docs.path()});
    ASSERT_TRUE(other.waitForFinished(kProcessWaitMs) && other.exitCode() == 0)
        << other.readAllStandardError().toStdString();
    // The program's next look at its folder.
    EXPECT_EQ(lock.check(), DocumentsLock::Check::Retaken);

    for (; controller.state().currentState() == MainScreenState::kExercise && recorded < 200; ++recorded)
        recordSecond(ecg);
    ASSERT_EQ(controller.state().currentState(), MainScreenState::kReview);
    test::closeAlerts();

    const std::size_t heartRates = recording.existHeartRatesArrayWithType(NSStressTestDataManager::kRunning)
                                       .value_or(std::vector<int16_t>{})
                                       .size();
    const QList<STStressResult*> results = test->stResults();
    const bool stMeasured =
        std::any_of(results.begin(), results.end(), [](const STStressResult* r) { return r->st() != 0.0f; });
    RecordProperty("figures", QStringLiteral("%1 of %2 s kept, %3 ST results, ST measured: %4, max-HR event: %5")
                                  .arg(heartRates).arg(recorded).arg(results.size())
                                  .arg(yesNo(stMeasured), yesNo(test->maxHREvent() != nullptr))
                                  .toStdString());
    EXPECT_EQ(heartRates, std::size_t(recorded)) << "every recorded second is the completed test's";
    // The ECG still on its way ends up to two seconds before the heart rates.
    EXPECT_NEAR(recording.durationWithType(NSStressTestDataManager::kRunning), float(recorded), 2.0f);
    EXPECT_NE(test->maxHREvent(), nullptr);
    EXPECT_FALSE(results.isEmpty());
    EXPECT_TRUE(stMeasured) << "every ST result is 0";
    EXPECT_NE(QProcess::execute(QStringLiteral("flock"), {QStringLiteral("-n"), away(), QStringLiteral("true")}), 0)
        << "another program could take the folder the test is in";
}

INSTANTIATE_TEST_SUITE_P(
    FromOutside, FolderReplacedDuringATest,
    ::testing::Values(FolderReplacement{"MovedAway", R"(mv "$1" "$1.away" && mkdir "$1")"},
                      FolderReplacement{"ReplacedByACopy",
                                        R"(cp -a "$1" "$1.copy" && mv "$1" "$1.away" && mv "$1.copy" "$1")"}),
    [](const auto& info) { return std::string(info.param.name); });

// The room a disk has left when Run is pressed.
struct RoomAtRun
{
    const char* name;
    qint64 freeBytes;
    bool told;
};

void PrintTo(const RoomAtRun& c, std::ostream* os)
{
    *os << c.name;
}

class RoomLeftAtRun : public test::LiveParts, public ::testing::WithParamInterface<RoomAtRun>
{
protected:
    ~RoomLeftAtRun() override { test::closeAlerts(); }

    // Takes all but `bytes` of the disk's free room with a file of its own.
    static bool leaveFree(const test::MountedTmpfs& disk, qint64 bytes)
    {
        struct statvfs room = {};
        if (::statvfs(QFile::encodeName(disk.path()).constData(), &room) != 0)
            return false;
        const qint64 taken = qint64(room.f_bavail) * qint64(room.f_frsize) - bytes;
        const int fd = ::open(QFile::encodeName(disk.filePath(QStringLiteral("filler"))).constData(),
                              O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
        const bool filled = fd >= 0 && taken > 0 && ::posix_fallocate(fd, 0, taken) == 0;
        if (fd >= 0)
            ::close(fd);
        return filled;
    }
};

TEST_P(RoomLeftAtRun, LessThanTheRoomKeptForTheEndIsToldAtRun)
{
    const RoomAtRun& c = GetParam();
    test::MountedTmpfs disk(32 * 1024);
    if (!disk.mounted())
        GTEST_SKIP() << "no tmpfs can be mounted here (it takes root)";
    qputenv("CORVANA_DOCUMENTS", disk.path().toUtf8());
    test::DemoRecording ecg(QStringLiteral("StaticECG.dat"));
    StressTest* test = toRestingStored(ecg, eightySecondProtocol());
    ASSERT_NE(test, nullptr);
    test::closeAlerts();
    ASSERT_TRUE(leaveFree(disk, c.freeBytes));

    controller.runningStart();
    ASSERT_EQ(controller.state().currentState(), MainScreenState::kExercise);
    controller.run().stopRecordTimer();
    const QStringList alerts = test::closeAlerts();
    const bool told = alerts.contains(StoreReserve::noRoomText());
    RecordProperty("told", alerts.join(u'\n').toStdString());
    EXPECT_EQ(told, c.told) << alerts.join(u'\n').toStdString();
    if (c.told) {
        EXPECT_TRUE(StoreReserve::noRoomText().contains(QStringLiteral("4 MiB"))) << "says what to free";
        EXPECT_TRUE(StoreReserve::noRoomText().contains(QDir::toNativeSeparators(disk.path())));
    }
}

INSTANTIATE_TEST_SUITE_P(FromOutside, RoomLeftAtRun,
                         ::testing::Values(RoomAtRun{"OneMiBFree", qint64(1) << 20, true},
                                           RoomAtRun{"ThreeMiBFree", qint64(3) << 20, true},
                                           RoomAtRun{"EightMiBFree", qint64(8) << 20, false}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace corvana
