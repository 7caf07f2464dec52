// A test killed mid-exercise (as by a crash or a power cut) is completed at the next start from
// what it recorded: the demo-run tool records a test in a child process, which is killed with
// SIGKILL once the exercise has run a while; the program's own launch on the same Documents
// folder then recovers it, tells the user once, and its review and report use every second.
// The same for a kill in each phase of a test, down to a step of the completion, and for a test
// that went on while the disk was full.
#include "app/control/MainScreenState.h"
#include "app/records/InterruptedTestRecovery.h"
#include "app/records/MaxHREvent.h"
#include "app/records/NSStressTestDataManager.h"
#include "app/records/STStressResult.h"
#include "app/records/StaticAnalisysResult.h"
#include "app/records/StaticLevel.h"
#include "app/records/StoreReserve.h"
#include "app/records/StressTestLevel.h"
#include "app/records/TestEndNote.h"
#include "app/report/PageText.h"
#include "app/report/UIReportBriefPage.h"
#include "app/report/UIReportBriefView.h"
#include "app/report/UIReportViewController.h"
#include "app/shell/AppDelegate.h"
#include "ecgtools/controls/UIStandardInputTextField.h"
#include "ecgtools/controls/UIStandardNameInputLabel.h"
#include "libs/orvale/Orvale.h"
#include "tests/app/records/TakenTestFolder.h"
#include "tests/app/shell/KilledTestFixture.h"
#include "tests/app/shell/ShellFixture.h"
#include "tests/support/ErrorRemountedDisk.h"
#include "tests/support/LogWatch.h"
#include "tests/support/MountedTmpfs.h"
#include "tests/support/OpenAlerts.h"
#include "tests/support/ParentDeath.h"
#include "tests/support/TestPaths.h"

#include <QDirIterator>
#include <QMessageBox>
#include <QProcess>
#include <QRegularExpression>
#include <QStorageInfo>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <optional>

namespace corvana::test {
namespace {

int secondsOf(const QString& clock)
{
    const QStringList parts = clock.split(u':');
    return parts.size() == 2 ? parts[0].toInt() * 60 + parts[1].toInt() : -1;
}

// Where demo-run moved to recovery, as it reports it: the seconds of exercise, -1 when it did not move.
int exercisedBeforeRecovery(const QString& childErrors)
{
    const QRegularExpressionMatch moved =
        QRegularExpression(QStringLiteral("demo-run: recovery from (\\d+) s of exercise")).match(childErrors);
    return moved.hasMatch() ? moved.captured(1).toInt() : -1;
}

// Exercise, recovery and whole test in seconds.
struct Times
{
    int exercise = 0;
    int recovery = 0;
    int total = 0;
};

// The times as the report shows them.
Times shownTimes(const StressTest& test)
{
    Times shown;
    shown.exercise = int(UIReportBriefPage::exerciseSeconds(test));
    for (const StressTestLevel* stage : test.myLevels())
        if (stage->isRecoveryLevel())
            shown.recovery += int(std::max(0.0f, stage->duration_real()));
    shown.total = secondsOf(test.durationString());
    return shown;
}

// The maximum heart rate is told with a stage of the phase its second lies in; a second next to
// the move to recovery may be told with either.
void expectMaximumHRInItsPhase(const StressTest& test, int exercise)
{
    const MaxHREvent* peak = test.maxHREvent();
    ASSERT_NE(peak, nullptr);
    const StressTestLevel* stage = test.levelFor(peak->second());
    ASSERT_NE(stage, nullptr);
    if (std::abs(peak->second() - float(exercise)) > 1.0f) {
        EXPECT_EQ(stage->isRecoveryLevel(), peak->second() > float(exercise))
            << "the maximum heart rate at " << peak->second() << " s is told with " << stage->name().toStdString()
            << " after " << exercise << " s of exercise";
    }
}

// The room the program kept on the disk for saving the test, while it still holds some.
bool roomKeptIn(const QString& documents, const StressTest& test)
{
    return QFile::exists(QDir(documents).filePath(test.folder() + u'/' + StoreReserve::kFileName));
}

TEST_F(InterruptedTest, TheNextStartCompletesItAndReviewAndReportUseEverySecond)
{
    QString why;
    ASSERT_TRUE(recordAndKill(why)) << why.toStdString();
    const qint64 recorded = workingHeartRates(docs.path());

    // The next start of the program, on the same Documents folder.
    const LogWatch logged(QStringLiteral("was interrupted after %1 s of exercise").arg(recorded));
    AppDelegate program;
    StressTest* test = startAgainAndReadTheTest(program);
    ASSERT_NE(test, nullptr);
    EXPECT_TRUE(logged.seen());

    ASSERT_TRUE(waitUntil([] { return alertTitled(AppDelegate::kRecoveredTitle) != nullptr; }))
        << "the user is told which tests were recovered";
    EXPECT_TRUE(alertTitled(AppDelegate::kRecoveredTitle)->text().contains(QStringLiteral("Anna Demo")));

    EXPECT_TRUE(test->stopReason().contains(TestEndNote::kInterrupted));
    EXPECT_FALSE(InterruptedTestRecovery::isInterrupted(*test));
    // Every recorded second is on the stages: the first finished, the second cut short.
    ASSERT_GE(recorded, kKillAfterSeconds);
    EXPECT_FLOAT_EQ(test->runningDurationWithReal(true), float(recorded));
    const QList<StressTestLevel*> stages = test->myLevels();
    ASSERT_GE(stages.size(), 3);
    EXPECT_FLOAT_EQ(stages[0]->duration_real(), float(kStageSeconds));
    EXPECT_FLOAT_EQ(stages[1]->duration_real(), float(recorded - kStageSeconds));
    EXPECT_FLOAT_EQ(stages[1]->duration_space(), float(kStageSeconds + kSecondStageSeconds - recorded));
    EXPECT_FLOAT_EQ(stages[2]->duration_space(), stages[2]->duration());
    for (StressTestLevel* stage : stages)
        EXPECT_EQ(stage->state(), 3);

    closeTopLevels();
    program.viewController()->openStressTestWithURI(test->URI());
    ASSERT_TRUE(waitUntil([&] {
        return program.viewController()->state().currentState() == MainScreenState::kReview;
    }, 30000)) << "the recovered test opens for review";
    NSStressTestDataManager& files = NSStressTestDataManager::shared();
    for (const char* file : {"hr.dat", "ecg.dat", "STIndex.dat"}) {
        EXPECT_FALSE(QFile::exists(files.targetFileForType(NSStressTestDataManager::kWorking, file))) << file;
        EXPECT_TRUE(QFile::exists(files.targetFileForType(NSStressTestDataManager::kRunning, file))) << file;
    }
    // The review reaches the last recorded seconds of ECG and ST; the first heart rate is written
    // at Run, so the ECG runs a second short of the heart rates.
    EXPECT_GE(files.existStressDuration(), float(recorded - 2));
    EXPECT_TRUE(files.loadECGsWithType(NSStressTestDataManager::kRunning, float(recorded - 3), float(recorded - 2)));
    EXPECT_TRUE(files.loadSTAt(float(recorded - 2), NSStressTestDataManager::kRunning));

    UIReportViewController* report = UIReportViewController::present(test, program.viewController());
    QString error;
    const QString pdf = report->buildPDF(&error);
    report->cancelButtonAction();
    ASSERT_FALSE(pdf.isEmpty()) << error.toStdString();
    // The report gives the end reason.
    QProcess text;
    text.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    ASSERT_TRUE(text.waitForFinished(60000));
    EXPECT_TRUE(QString::fromUtf8(text.readAllStandardOutput()).contains(QStringLiteral("Interrupted")));

    // Once recovered, a later start has nothing left to recover.
    EXPECT_TRUE(InterruptedTestRecovery::recoverAll(files).recovered.isEmpty());
}

// The folder of a test killed mid-exercise is another account's at the next start: that account's
// copy or restore stands at its name, or that account's link does. No start can read the
// recording: each leaves the test as it was, adds nothing to the store and tells the user which
// test and why; a review opened meanwhile says so too. Once the folder is given back, a start
// completes the test whole.
struct FolderTaken
{
    const char* name;
    TakenTestFolder::By by;
};

void PrintTo(const FolderTaken& c, std::ostream* os)
{
    *os << c.name;
}

// The ST results in the store, and those of them that hold no second found.
struct STRows
{
    qsizetype all = 0;
    qsizetype placeholders = 0;
};

STRows storedSTRows()
{
    STRows rows;
    for (StoredObject* row : RecordStore::shared().fetch(STStressResult::kEntity).value_or(QList<StoredObject*>{})) {
        ++rows.all;
        if (static_cast<STStressResult*>(row)->second() < 0.0f)
            ++rows.placeholders;
    }
    return rows;
}

// A test killed mid-exercise, then the program's next start, for a way its folder is taken.
class KilledFolderTest : public KilledTest, public ::testing::WithParamInterface<FolderTaken>
{
};

class KilledTestsFolderTaken : public KilledFolderTest
{
};

TEST_P(KilledTestsFolderTaken, IsLeftAsItWasUntilGivenBack)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "giving a folder to another account takes root";
    ASSERT_NO_FATAL_FAILURE(killAndStartAgain());
    const STRows before = storedSTRows();
    const TakenTestFolder taken(folder, GetParam().by);
    ASSERT_TRUE(taken.taken()) << folder.toStdString();

    // Two starts while the folder is another's, the review opened in between.
    for (int start = 1; start <= 2; ++start) {
        SCOPED_TRACE("start " + std::to_string(start) + " with the folder taken");
        const LogWatch logged(QStringLiteral("cannot be completed yet"));
        AppDelegate program;
        StressTest* test = startAgainAndReadTheTest(program);
        ASSERT_NE(test, nullptr);
        EXPECT_TRUE(logged.seen());
        EXPECT_TRUE(waitUntil([] { return alertTitled(AppDelegate::kNotRecoveredTitle) != nullptr; }))
            << "the user is told which test waits";
        QMessageBox* waits = alertTitled(AppDelegate::kNotRecoveredTitle);
        const QString told = waits ? waits->text() : QString();
        EXPECT_TRUE(told.contains(QStringLiteral("Anna Demo")) && told.contains(QDir::toNativeSeparators(folder)))
            << told.toStdString();
        if (waits)
            saveScreenshot(waits, QStringLiteral("folder_taken_start_%1").arg(GetParam().name));
        EXPECT_EQ(alertTitled(AppDelegate::kRecoveredTitle), nullptr) << "nothing was completed";
        EXPECT_TRUE(InterruptedTestRecovery::isInterrupted(*test)) << "left for a later start";
        EXPECT_FALSE(test->stopReason().contains(TestEndNote::kInterrupted)) << test->stopReason().toStdString();
        EXPECT_EQ(test->maxHREvent(), nullptr);
        const STRows rows = storedSTRows();
        EXPECT_EQ(rows.all, before.all) << rows.placeholders << " placeholders";

        closeTopLevels();
        program.viewController()->openStressTestWithURI(test->URI());
        EXPECT_TRUE(waitUntil([&] { return visibleAlert().contains(QDir::toNativeSeparators(folder)); }))
            << "the review tells that the recording cannot be read; shown: " << visibleAlert().toStdString();
        for (QMessageBox* box : openAlerts())
            saveScreenshot(box, QStringLiteral("folder_taken_review_%1").arg(GetParam().name));
        EXPECT_TRUE(InterruptedTestRecovery::isInterrupted(*test)) << "the review leaves the test as it was";
        EXPECT_EQ(storedSTRows().all, before.all) << "the review worked nothing out";
        closeTopLevels();
        RecordStore::close();
    }

    ASSERT_TRUE(taken.giveBack()) << folder.toStdString();
    for (int start = 1; start <= 2; ++start) {
        SCOPED_TRACE("start " + std::to_string(start) + " with the folder given back");
        AppDelegate program;
        StressTest* test = startAgainAndReadTheTest(program);
        ASSERT_NE(test, nullptr);
        if (start == 1) {
            ASSERT_TRUE(waitUntil([] { return alertTitled(AppDelegate::kRecoveredTitle) != nullptr; }))
                << "the user is told the test was completed";
        }
        EXPECT_EQ(alertTitled(AppDelegate::kNotRecoveredTitle), nullptr);
        EXPECT_FALSE(InterruptedTestRecovery::isInterrupted(*test));
        EXPECT_FLOAT_EQ(test->runningDurationWithReal(true), float(recorded)) << "every recorded second is the test's";
        EXPECT_TRUE(test->stopReason().contains(TestEndNote::kInterrupted)) << test->stopReason().toStdString();
        const MaxHREvent* peak = test->maxHREvent();
        EXPECT_TRUE(peak && peak->hr() > 0.0f) << "no maximum heart rate";
        EXPECT_FALSE(test->stResults().isEmpty());
        const STRows rows = storedSTRows();
        EXPECT_EQ(rows.placeholders, 0);
        EXPECT_EQ(rows.all, before.all + test->stResults().size()) << "only the test's own results are stored";
        closeTopLevels();
        RecordStore::close();
    }
}

INSTANTIATE_TEST_SUITE_P(RecordedSurvives, KilledTestsFolderTaken,
                         ::testing::Values(FolderTaken{"OtherAccountsFolder", TakenTestFolder::By::OtherAccountsFolder},
                                           FolderTaken{"OtherAccountsLink", TakenTestFolder::By::OtherAccountsLink}),
                         [](const auto& info) { return std::string(info.param.name); });

// The report of a killed test is printed while its folder is away. Nothing is made at the
// folder's name: the pages go to a folder of their own, the user is told where, and every page
// says the recording could not be read. Every opening says why the recording is not shown. Then
// the folder is put back: an opening no longer says so and completes the test, and after the next
// start its review shows every recorded second.
class PrintedWhileAway : public KilledFolderTest
{
};

// The texts printed on a PNG page, one line each.
QString pageTexts(const QString& path)
{
    QStringList texts;
    for (const PageText::Item& item : PageText::of(QImage(path)))
        texts.append(item.text);
    return texts.join(u'\n');
}

TEST_P(PrintedWhileAway, LeavesTheNameFreeAndTheTestToBeCompleted)
{
    if (GetParam().by != TakenTestFolder::By::Nothing && ::geteuid() != 0)
        GTEST_SKIP() << "giving a folder to another account takes root";
    ASSERT_NO_FATAL_FAILURE(killAndStartAgain());
    const TakenTestFolder taken(folder, GetParam().by);
    ASSERT_TRUE(taken.taken()) << folder.toStdString();
    const auto nameAsTaken = [&] {
        const QFileInfo at(folder);
        return GetParam().by == TakenTestFolder::By::Nothing ? !at.exists() && !at.isSymLink()
                                                              : at.ownerId() != ::geteuid();
    };
    const QString shownFolder = QDir::toNativeSeparators(folder);
    {
        AppDelegate program;
        StressTest* test = startAgainAndReadTheTest(program);
        ASSERT_NE(test, nullptr);
        for (int opening = 1; opening <= 2; ++opening) {
            SCOPED_TRACE("opening " + std::to_string(opening) + " while the folder is away");
            closeTopLevels();
            program.viewController()->openStressTestWithURI(test->URI());
            EXPECT_TRUE(waitUntil([&] { return visibleAlert().contains(shownFolder); }))
                << "the review tells why the recording is not shown; shown: " << visibleAlert().toStdString();
            closeTopLevels();
            UIReportViewController* report = UIReportViewController::present(test, program.viewController());
            const QStringList pages = report->writePrintPages();
            const QStringList told = openAlertTexts();
            report->cancelButtonAction();
            ASSERT_FALSE(pages.isEmpty()) << told.join(u'\n').toStdString();
            EXPECT_TRUE(nameAsTaken()) << "the print made nothing at " << folder.toStdString();
            const QString pagesFolder = QFileInfo(pages.first()).path();
            EXPECT_FALSE(pagesFolder.startsWith(folder)) << pagesFolder.toStdString();
            const QStringList where = told.filter(QDir::toNativeSeparators(pagesFolder));
            ASSERT_EQ(where.size(), 1) << "the user is told where the pages are: " << told.join(u'\n').toStdString();
            EXPECT_TRUE(where.first().contains(shownFolder)) << where.first().toStdString();
            for (const QString& page : pages) {
                SCOPED_TRACE(page.toStdString());
                const QString text = pageTexts(page);
                EXPECT_TRUE(text.contains(QStringLiteral("print as --"))) << text.toStdString();
                EXPECT_FALSE(text.contains(QRegularExpression(QStringLiteral("Speed: 0\\.0|Grade: 0\\.0|HR: 0 bpm"))))
                    << text.toStdString();
            }
        }
        closeTopLevels();
        ASSERT_TRUE(taken.giveBack()) << "the folder is put back at " << folder.toStdString();
        program.viewController()->openStressTestWithURI(test->URI());
        EXPECT_TRUE(waitUntil([] {
            return openAlertTexts().join(u'\n').contains(QStringLiteral("has been completed from its recording"));
        })) << "the opening completes the test";
        const QStringList told = openAlertTexts();
        EXPECT_FALSE(told.join(u'\n').contains(shownFolder)) << told.join(u'\n').toStdString();
        EXPECT_TRUE(NSStressTestDataManager::shared().folderNotReached().isEmpty())
            << NSStressTestDataManager::shared().folderNotReached().toStdString();
        closeTopLevels();
        RecordStore::close();
    }

    AppDelegate program;
    StressTest* test = startAgainAndReadTheTest(program);
    ASSERT_NE(test, nullptr);
    EXPECT_EQ(alertTitled(AppDelegate::kNotRecoveredTitle), nullptr) << "nothing waits";
    EXPECT_FALSE(InterruptedTestRecovery::isInterrupted(*test));
    EXPECT_FLOAT_EQ(test->runningDurationWithReal(true), float(recorded)) << "every recorded second is the test's";
    const MaxHREvent* peak = test->maxHREvent();
    EXPECT_TRUE(peak && peak->hr() > 0.0f) << "no maximum heart rate";
    EXPECT_FALSE(test->stResults().isEmpty());
    closeTopLevels();
    program.viewController()->openStressTestWithURI(test->URI());
    ASSERT_TRUE(waitUntil([&] {
        return program.viewController()->state().currentState() == MainScreenState::kReview;
    }, 30000)) << "the completed test opens for review";
    EXPECT_FALSE(openAlertTexts().join(u'\n').contains(shownFolder)) << openAlertTexts().join(u'\n').toStdString();
    // The review reaches the last recorded seconds; the ECG runs a second short of the heart rates.
    EXPECT_GE(NSStressTestDataManager::shared().existStressDuration(), float(recorded - 2));
    closeTopLevels();
}

INSTANTIATE_TEST_SUITE_P(UnreadTests, PrintedWhileAway,
                         ::testing::Values(FolderTaken{"MovedAway", TakenTestFolder::By::Nothing},
                                           FolderTaken{"OtherAccountsFolder", TakenTestFolder::By::OtherAccountsFolder}),
                         [](const auto& info) { return std::string(info.param.name); });

// A small tmpfs mounted over a folder for the life of the object.
class SmallDisk
{
public:
    explicit SmallDisk(const QString& folder)
        : folder_(folder)
        , disk_(64 * 1024, folder)
    {
    }
    bool mounted() const { return disk_.mounted(); }
    // Writes on at the end of its file until the disk takes no more; again, it takes what was freed since.
    void fill() const
    {
        QFile filler(QDir(folder_).filePath(QStringLiteral("filler")));
        if (!filler.open(QIODevice::WriteOnly | QIODevice::Append))
            return;
        const QByteArray block(4096, 'x');
        while (filler.write(block) == block.size() && filler.flush()) {
        }
    }
    // Fills the disk but for `bytes`; false when it has not that much room.
    bool leaveFree(qint64 bytes) const
    {
        QFile filler(QDir(folder_).filePath(QStringLiteral("filler")));
        if (!filler.open(QIODevice::WriteOnly | QIODevice::Append))
            return false;
        const QByteArray block(4096, 'x');
        for (qint64 left = QStorageInfo(folder_).bytesAvailable() - bytes; left > 0; left -= block.size()) {
            if (filler.write(block) != block.size() || !filler.flush())
                return false;
        }
        return true;
    }
    void makeRoom() const { QFile::remove(fillerPath()); }
    QString fillerPath() const { return QDir(folder_).filePath(QStringLiteral("filler")); }
    // Another program takes the room the test kept for saving too.
    bool takeRoomKept() const
    {
        QDirIterator kept(folder_, {StoreReserve::kFileName}, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        if (!kept.hasNext() || !QFile::remove(kept.next()))
            return false;
        fill();
        return true;
    }

private:
    QString folder_;
    MountedTmpfs disk_;
};

// The disk fills 14 s into the exercise: the ECG stops being saved, and the heart rates (two bytes
// a second, inside a page their file already has) go on. The room kept for saving takes the move to
// recovery and the completion: the next start finds the test completed, with its exercise and
// recovery, and says where its ECG ends. When another program took that room too, the completion
// could not be saved: the next start completes the test from its recording and says that the
// disk, not a stop of the program, kept the end from the record.
struct EndOnAFullDisk
{
    const char* name;
    bool roomTaken;
};

void PrintTo(const EndOnAFullDisk& c, std::ostream* os)
{
    *os << c.name;
}

class EndsOnAFullDisk : public InterruptedTest, public ::testing::WithParamInterface<EndOnAFullDisk>
{
};

TEST_P(EndsOnAFullDisk, IsToldAsSuch)
{
    const EndOnAFullDisk& c = GetParam();
    if (::geteuid() != 0)
        GTEST_SKIP() << "a full disk of the test's own takes root to mount";
    const SmallDisk disk(docs.path());
    ASSERT_TRUE(disk.mounted()) << "a tmpfs could not be mounted over " << docs.path().toStdString();
    QProcess child;
    diesWithThisProcess(child);
    child.start(QString::fromUtf8(corvana::test::demoRunProgram()),
                {QStringLiteral("--stress-seconds"), QStringLiteral("30"), QStringLiteral("--recovery-seconds"),
                 QStringLiteral("10"), QStringLiteral("--documents"), docs.path()});
    ASSERT_TRUE(child.waitForStarted());
    constexpr int kFullAt = 14;
    ASSERT_TRUE(waitUntil([&] {
        return workingHeartRates(docs.path()) >= kFullAt || child.state() == QProcess::NotRunning;
    }, kChildTimeoutMs)) << "the child's exercise reaches " << kFullAt << " s";
    ASSERT_EQ(child.state(), QProcess::Running) << "the child ended before the disk was filled";
    // A loaded machine gets here seconds after the child saved its 14th: the ECG ends where it was
    // when the disk filled.
    const qint64 filledAt = workingHeartRates(docs.path());
    disk.fill();
    if (c.roomTaken) {
        ASSERT_TRUE(disk.takeRoomKept()) << "no room was kept for saving the test";
    }
    ASSERT_TRUE(waitUntil([&] { return child.state() == QProcess::NotRunning; }, kChildTimeoutMs))
        << "the child did not end its test";
    const QString childErrors = QString::fromUtf8(child.readAllStandardError());
    SCOPED_TRACE(childErrors.right(4000).toStdString());
    const qint64 recorded = exerciseHeartRates(docs.path());
    ASSERT_GT(recorded, kFullAt + 20) << "the heart rates went on being saved";
    disk.makeRoom();

    AppDelegate program;
    StressTest* test = startAgainAndReadTheTest(program);
    ASSERT_NE(test, nullptr);
    const QString reason = test->stopReason();
    ASSERT_TRUE(test->recordedUntil.isSet()) << reason.toStdString();
    EXPECT_GE(test->recordedUntil(), kFullAt - 2);
    EXPECT_LE(test->recordedUntil(), filledAt + 3);
    EXPECT_TRUE(reason.contains(TestEndNote::savedUntilText(float(test->recordedUntil())))) << reason.toStdString();
    EXPECT_EQ(reason.contains(TestEndNote::kEndNotSaved), c.roomTaken) << reason.toStdString();
    EXPECT_FALSE(reason.contains(TestEndNote::kInterrupted)) << reason.toStdString();
    EXPECT_FLOAT_EQ(test->runningDurationWithReal(true), float(recorded));
    EXPECT_FALSE(roomKeptIn(docs.path(), *test)) << "the room kept is given back";
    if (!c.roomTaken) {
        const int exercise = exercisedBeforeRecovery(childErrors);
        ASSERT_GT(exercise, 0);
        const Times shown = shownTimes(*test);
        EXPECT_NEAR(shown.exercise, exercise, 1);
        EXPECT_NEAR(shown.recovery, int(recorded) - exercise, 1);
        expectMaximumHRInItsPhase(*test, exercise);
    }
    RecordStore::close();
}

INSTANTIATE_TEST_SUITE_P(FullDisk, EndsOnAFullDisk,
                         ::testing::Values(EndOnAFullDisk{"RoomKept", false}, EndOnAFullDisk{"RoomTakenToo", true}),
                         [](const auto& info) { return std::string(info.param.name); });

// Where a run is stopped: by the test once the exercise files hold `killAt` seconds, or, for a
// moment no file shows, by the debugger with SIGKILL as the program enters `breakAt`.
struct PhaseKill
{
    const char* name;
    QStringList options; // demo-run's besides the protocol and the folder
    const char* breakAt;
    int killAt;
    bool restingKept;      // the resting ECG was confirmed before the kill
    bool inWarmUp = false; // the working files hold the warm-up, not the exercise
    int fullAt = 0;        // the disk fills once the exercise has this many seconds, and stays full
    bool ended = false;    // the test had ended before the kill
    int freeAtStartKiB = 0; // the disk is filled but for this much before the run: no room is kept for the store
    bool folderRefusesMoves = false; // the test's folder refuses the moving of its files from 3 s of exercise on
    bool fullBeforeStageMarks = false; // the disk fills as the first record step is to make the stage marks

    bool onASmallDisk() const { return fullAt > 0 || fullBeforeStageMarks; }
    // A disk of the test's own is mounted, and a folder made immutable, by root alone.
    bool takesRoot() const { return onASmallDisk() || folderRefusesMoves; }
};

// The first process `parent` started, as the kernel lists its children; 0 when there is none.
pid_t firstChildOf(pid_t parent)
{
    QFile children(QStringLiteral("/proc/%1/task/%1/children").arg(parent));
    if (!children.open(QIODevice::ReadOnly))
        return 0;
    return pid_t(QString::fromLatin1(children.readAll()).section(u' ', 0, 0).toInt());
}

// The folder of the working files of whatever test the child records; empty before it has any.
QString workingFolder(const QString& documents)
{
    QDirIterator found(documents, {QStringLiteral("hr.dat")}, QDir::Files, QDirIterator::Subdirectories);
    return found.hasNext() ? QFileInfo(found.next()).absolutePath() : QString();
}

void PrintTo(const PhaseKill& c, std::ostream* os)
{
    *os << c.name;
}

const QString kPhaseProtocol = QStringLiteral("Phase check");
// Long enough that no stage runs out before a kill: every recorded second is a stage's.
constexpr int kPhaseStageSeconds = 90;

class PhaseKills : public InterruptedTest, public ::testing::WithParamInterface<PhaseKill>
{
protected:
    PhaseKills() { savePhaseProtocol(); }

    void savePhaseProtocol()
    {
        EXPECT_EQ(ProtocolDBManager::share().saveProtocol(
                      kPhaseProtocol,
                      {treadmillStage(1, kPhaseStageSeconds), treadmillStage(2, kPhaseStageSeconds),
                       treadmillStage(3, kPhaseStageSeconds), treadmillStage(4, kPhaseStageSeconds)},
                      ProtocolKind::Stress),
                  ProtocolDBResult::Success);
    }

    // The debugger's commands once the program stopped at the break: the kill, or the disk filled
    // and the program let go on.
    static QStringList afterTheBreak(const PhaseKill& c, const SmallDisk* disk)
    {
        if (c.breakAt)
            return {QStringLiteral("-ex"), QStringLiteral("signal SIGKILL")};
        return {QStringLiteral("-ex"),
                QStringLiteral("shell head -c 1G /dev/zero >> '%1' 2>/dev/null").arg(disk->fillerPath()),
                QStringLiteral("-ex"), QStringLiteral("delete"), QStringLiteral("-ex"), QStringLiteral("continue")};
    }

    // Runs the case's demo test in a child, fills the disk when the case asks, and stops it; the
    // seconds of exercise the child reported at its move to recovery, -1 when it did not move.
    bool runAndKill(const PhaseKill& c, const SmallDisk* disk, int& exercised, QString& why)
    {
        QStringList arguments{QStringLiteral("--protocol"), kPhaseProtocol, QStringLiteral("--documents"), docs.path()};
        arguments += c.options;
        QString program = QString::fromUtf8(corvana::test::demoRunProgram());
        if (c.breakAt || c.fullBeforeStageMarks) {
            arguments = QStringList{QStringLiteral("-q"), QStringLiteral("-batch"), QStringLiteral("-nx"),
                                    QStringLiteral("-ex"), QStringLiteral("set breakpoint pending on"),
                                    QStringLiteral("-ex"), QStringLiteral("break ") + QLatin1String(c.breakAt ? c.breakAt : "corvana::StageMarks::encode"),
                                    QStringLiteral("-ex"), QStringLiteral("run")}
                + afterTheBreak(c, disk) + QStringList{QStringLiteral("--args"), program} + arguments;
            program = QStringLiteral("gdb");
        }
        if (disk && c.freeAtStartKiB > 0 && !disk->leaveFree(qint64(c.freeAtStartKiB) << 10)) {
            why = QStringLiteral("the disk has not %1 KiB free").arg(c.freeAtStartKiB);
            return false;
        }
        QProcess child;
        diesWithThisProcess(child);
        child.start(program, arguments);
        if (!child.waitForStarted()) {
            why = program + QStringLiteral(" did not start");
            return false;
        }
        std::optional<ImmutableFolder> refusing;
        if (c.folderRefusesMoves) {
            if (!waitUntil([&] {
                    return workingHeartRates(docs.path()) >= 3 || child.state() == QProcess::NotRunning;
                }, kChildTimeoutMs) || child.state() != QProcess::Running) {
                why = QStringLiteral("the child never recorded 3 s of exercise");
                return false;
            }
            refusing.emplace(workingFolder(docs.path()));
            if (!refusing->made()) {
                why = QStringLiteral("the test's folder could not be made to refuse moves");
                return false;
            }
        }
        const auto recordedOrEnded = [&](int seconds) {
            return waitUntil([&] {
                return child.state() == QProcess::NotRunning
                    || (!c.breakAt && workingHeartRates(docs.path()) >= seconds);
            }, kChildTimeoutMs);
        };
        if (disk && c.fullAt > 0 && recordedOrEnded(c.fullAt))
            disk->fill();
        const bool stopped = recordedOrEnded(c.killAt);
        bool killed = false;
        if (!c.breakAt && child.state() == QProcess::Running) {
            // Under the debugger, the program it runs.
            const pid_t debugged = c.fullBeforeStageMarks ? firstChildOf(pid_t(child.processId())) : 0;
            ::kill(debugged > 0 ? debugged : pid_t(child.processId()), SIGKILL);
            killed = true;
        }
        child.waitForFinished();
        const QString out = QString::fromUtf8(child.readAllStandardOutput());
        const QString err = QString::fromUtf8(child.readAllStandardError());
        // Past the breakpoint the debugger's only command is the signal; a run that went on
        // would have printed its summary.
        if (c.breakAt)
            killed = out.contains(QStringLiteral("hit Breakpoint")) && !out.contains(QStringLiteral("demo-run seconds"));
        exercised = exercisedBeforeRecovery(err);
        why = QStringLiteral("the child %1; its output:\n%2\n%3")
                  .arg(killed ? QStringLiteral("was killed") : QStringLiteral("was not killed"), out.right(2000),
                       err.right(4000));
        return stopped && killed;
    }
};

// Whatever the phase a test is killed in, the next start shows the times it recorded: the
// report's stress time, the recovery and the whole test time, within a second, and tells the
// maximum heart rate with a stage of its phase. So also when the disk was full from the exercise
// on: the room kept for saving took the move to recovery.
TEST_P(PhaseKills, TheNextStartShowsTheTimesRecorded)
{
    const PhaseKill& c = GetParam();
    if (c.takesRoot() && ::geteuid() != 0)
        GTEST_SKIP() << "a full disk or a folder that refuses moves takes root to make";
    std::optional<SmallDisk> disk;
    if (c.onASmallDisk()) {
        disk.emplace(docs.path());
        ASSERT_TRUE(disk->mounted()) << "a tmpfs could not be mounted over " << docs.path().toStdString();
        // The protocols live in the Documents folder, which is the disk's now.
        ProtocolDBManager::share().initDataBase();
        savePhaseProtocol();
    }
    int exercisedBeforeRecovery = -1;
    QString why;
    ASSERT_TRUE(runAndKill(c, disk ? &*disk : nullptr, exercisedBeforeRecovery, why)) << why.toStdString();
    SCOPED_TRACE(why.toStdString());
    const int recorded = int(exerciseHeartRates(docs.path()));
    if (disk)
        disk->makeRoom();

    AppDelegate program;
    // The test is on record from its preparation.
    StressTest* test = startAgainAndReadTheTest(program);
    ASSERT_NE(test, nullptr);

    Times truth;
    // Neither the store nor the marks could keep the move to recovery: the exercise's stage gets
    // every second, and the test says so.
    truth.exercise = c.inWarmUp ? 0
                     : exercisedBeforeRecovery >= 0 && !c.fullBeforeStageMarks ? exercisedBeforeRecovery
                                                                                  : recorded;
    truth.recovery = c.inWarmUp ? 0 : recorded - truth.exercise;
    truth.total = (c.restingKept ? int(test->staticECG()->duration()) : 0) + recorded;
    const Times shown = shownTimes(*test);
    const QString figures = QStringLiteral("exercise %1 (recorded %2), recovery %3 (recorded %4), total %5 (recorded %6)")
                                .arg(shown.exercise).arg(truth.exercise).arg(shown.recovery).arg(truth.recovery)
                                .arg(shown.total).arg(truth.total);
    RecordProperty("times", figures.toStdString());
    SCOPED_TRACE(figures.toStdString());
    EXPECT_NEAR(shown.exercise, truth.exercise, 1);
    EXPECT_NEAR(shown.recovery, truth.recovery, 1);
    EXPECT_NEAR(shown.total, truth.total, 1);
    EXPECT_FALSE(roomKeptIn(docs.path(), *test)) << "the room kept for saving is given back";
    EXPECT_EQ(TestEndNote::stagesNotKnownIn(*test).isEmpty(), !c.fullBeforeStageMarks) << test->stopReason().toStdString();
    if (c.fullBeforeStageMarks) {
        ASSERT_TRUE(waitUntil([] { return alertTitled(AppDelegate::kRecoveredTitle) != nullptr; }))
            << "the user is told the test was recovered";
        EXPECT_TRUE(alertTitled(AppDelegate::kRecoveredTitle)->text().contains(TestEndNote::stagesNotKnownIn(*test)))
            << alertTitled(AppDelegate::kRecoveredTitle)->text().toStdString();
    }
    if (recorded == 0)
        return;
    const QString& told = c.ended ? TestEndNote::kEndNotCompleted : TestEndNote::kInterrupted;
    const QString& untrue = c.ended ? TestEndNote::kInterrupted : TestEndNote::kEndNotCompleted;
    EXPECT_TRUE(test->stopReason().contains(told)) << test->stopReason().toStdString();
    EXPECT_FALSE(test->stopReason().contains(untrue)) << test->stopReason().toStdString();
    EXPECT_FALSE(InterruptedTestRecovery::isInterrupted(*test)) << "recovered once";
    if (c.inWarmUp) {
        // Kept as the warm-up's own end keeps it: in its files, read back and analysed.
        NSStressTestDataManager& files = NSStressTestDataManager::shared();
        files.setRate(test->staticECG()->rate());
        files.setCurrentStressTest(test);
        EXPECT_FALSE(
            QFile::exists(files.targetFileForType(NSStressTestDataManager::kWorking, QStringLiteral("hr.dat"))));
        // Its ECG ends at most the ECG still on its way at the kill before its heart rates.
        EXPECT_NEAR(files.durationWithType(NSStressTestDataManager::kWarmUp), test->warmup()->duration(), 2.0f);
        EXPECT_NE(test->warmup()->result(), nullptr);
        return;
    }
    // A test that exercised is completed with every result, whatever step the kill cut short.
    expectMaximumHRInItsPhase(*test, truth.exercise);
    EXPECT_FALSE(test->stResults().isEmpty());
    for (StressTestLevel* stage : test->myLevels())
        EXPECT_EQ(stage->state(), StressTestLevel::kClosed);
}

INSTANTIATE_TEST_SUITE_P(
    Phases, PhaseKills,
    ::testing::Values(
        PhaseKill{"RestingEcg", {QStringLiteral("--stress-seconds"), QStringLiteral("600")},
                  "corvana::PretestPhases::restingStart", 0, false},
        // Killed 30 s into a warm-up that would run on to its longest viewing time.
        PhaseKill{"WarmUp",
                  {QStringLiteral("--warm-up-seconds"), QStringLiteral("600"), QStringLiteral("--stress-seconds"),
                   QStringLiteral("600")},
                  nullptr, 30, true, true},
        PhaseKill{"Exercise", {QStringLiteral("--stress-seconds"), QStringLiteral("600")}, nullptr, 30, true},
        PhaseKill{"Recovery",
                  {QStringLiteral("--stress-seconds"), QStringLiteral("20"), QStringLiteral("--recovery-seconds"),
                   QStringLiteral("600")},
                  nullptr, 30, true},
        // 30 s of exercise and 10 s of recovery, the disk full from 14 s on until the kill (as the
        // full disk above: the fill has 16 s before the move to recovery).
        PhaseKill{"RecoveryOnAFullDisk",
                  {QStringLiteral("--stress-seconds"), QStringLiteral("30"), QStringLiteral("--recovery-seconds"),
                   QStringLiteral("600")},
                  nullptr, 40, true, false, 14},
        // As the completion begins, and after the stages are closed and before the results are saved.
        PhaseKill{"CompletionStart",
                  {QStringLiteral("--stress-seconds"), QStringLiteral("20"), QStringLiteral("--recovery-seconds"),
                   QStringLiteral("10")},
                  "corvana::StressTest::cauculateTopST", 0, true, false, 0, true},
        PhaseKill{"Completion",
                  {QStringLiteral("--stress-seconds"), QStringLiteral("20"), QStringLiteral("--recovery-seconds"),
                   QStringLiteral("10")},
                  "corvana::StressTest::cauculateST", 0, true, false, 0, true}),
    [](const auto& info) { return std::string(info.param.name); });

// What the recording holds survives where the store or the folder could not keep the test: the
// stages of a test on a disk full from before Run (the user told that no room is kept for the
// store) and full again from 14 s of exercise on; and the end of a test whose completion its folder
// refused, when the program stopped in it.
INSTANTIATE_TEST_SUITE_P(
    RecordedSurvives, PhaseKills,
    ::testing::Values(
        PhaseKill{.name = "RecoveryOnADiskFullWithoutRoomKept",
                  .options = {QStringLiteral("--stress-seconds"), QStringLiteral("30"),
                              QStringLiteral("--recovery-seconds"), QStringLiteral("600")},
                  .breakAt = nullptr,
                  .killAt = 40,
                  .restingKept = true,
                  .fullAt = 14,
                  .freeAtStartKiB = 3 * 1024},
        // The disk full as the first record step is to make the stage marks: neither they nor the
        // store keep the move to recovery at 30 s, and the next start says the split is not known.
        PhaseKill{.name = "RecoveryOnADiskFullBeforeItsStageMarks",
                  .options = {QStringLiteral("--stress-seconds"), QStringLiteral("30"),
                              QStringLiteral("--recovery-seconds"), QStringLiteral("600")},
                  .breakAt = nullptr,
                  .killAt = 40,
                  .restingKept = true,
                  .freeAtStartKiB = 3 * 1024,
                  .fullBeforeStageMarks = true},
        PhaseKill{.name = "KilledInACompletionTheFolderRefused",
                  .options = {QStringLiteral("--stress-seconds"), QStringLiteral("20"),
                              QStringLiteral("--recovery-seconds"), QStringLiteral("10")},
                  .breakAt = "corvana::TestCompletion::leaveToNextStart",
                  .killAt = 0,
                  .restingKept = true,
                  .ended = true,
                  .folderRefusesMoves = true}),
    [](const auto& info) { return std::string(info.param.name); });

// A disk that fails during the exercise, turned read-only by the kernel at its error: what was not
// synced never reaches it. After a repair the recording holds every second up to a second or two
// before the failure, the seconds the program said it saved are no more than those, and the next
// start completes the test with them.
struct DiskFailure
{
    const char* name;
    int failAt; // seconds of exercise written when the disk fails
};

void PrintTo(const DiskFailure& c, std::ostream* os)
{
    *os << c.name;
}

class FailingDiskRun : public InterruptedTest, public ::testing::WithParamInterface<DiskFailure>
{
};

// Records of a working file on the disk.
qint64 recordsIn(const QString& documents, const QString& file, qint64 recordBytes)
{
    QDirIterator found(documents, {file}, QDir::Files, QDirIterator::Subdirectories);
    return found.hasNext() ? QFileInfo(found.next()).size() / recordBytes : 0;
}

// The seconds the child said it saved once the disk failed under it; -1 before it said so.
double claimedSaved(const QString& childErrors)
{
    const QRegularExpressionMatch said =
        QRegularExpression(QStringLiteral("stopped being saved at ([0-9.]+) s|recording; it holds ([0-9.]+) s"))
            .match(childErrors);
    if (!said.hasMatch())
        return -1.0;
    return (said.captured(1).isEmpty() ? said.captured(2) : said.captured(1)).toDouble();
}

TEST_P(FailingDiskRun, KeepsTheRecordingUpToTheLastSync)
{
    const DiskFailure& c = GetParam();
    ErrorRemountedDisk disk;
    if (!disk.mounted())
        GTEST_SKIP() << "no ext4 disk can be loop-mounted here (it takes root)";
    QProcess child;
    diesWithThisProcess(child);
    child.start(QString::fromUtf8(corvana::test::demoRunProgram()),
                {QStringLiteral("--stress-seconds"), QStringLiteral("600"), QStringLiteral("--documents"), disk.path()});
    ASSERT_TRUE(child.waitForStarted());
    ASSERT_TRUE(waitUntil([&] {
        return workingHeartRates(disk.path()) >= c.failAt || child.state() == QProcess::NotRunning;
    }, kChildTimeoutMs)) << "the child's exercise reaches " << c.failAt << " s";
    ASSERT_EQ(child.state(), QProcess::Running) << "the child ended before the disk failed";
    const qint64 written = workingHeartRates(disk.path());
    ASSERT_TRUE(disk.fail());
    QString childErrors;
    const bool told = waitUntil([&] {
        childErrors += QString::fromUtf8(child.readAllStandardError());
        return claimedSaved(childErrors) >= 0.0 || child.state() == QProcess::NotRunning;
    }, kChildTimeoutMs);
    ::kill(pid_t(child.processId()), SIGKILL);
    child.waitForFinished();
    childErrors += QString::fromUtf8(child.readAllStandardError());
    SCOPED_TRACE(childErrors.right(3000).toStdString());
    QString why;
    ASSERT_TRUE(disk.repairAndRemount(why)) << why.toStdString();

    const qint64 kept = workingHeartRates(disk.path());
    const QString figures = QStringLiteral("%1 s written at the failure, %2 s kept").arg(written).arg(kept);
    RecordProperty("seconds", figures.toStdString());
    SCOPED_TRACE(figures.toStdString());
    EXPECT_GE(kept, written - 2) << "the recording keeps its seconds up to about 2 s before the failure";
    EXPECT_LE(kept, written + 1);
    EXPECT_GE(recordsIn(disk.path(), QStringLiteral("spO2.dat"), 2), kept - 1);
    EXPECT_GE(recordsIn(disk.path(), QStringLiteral("device.dat"), 16), kept - 1);
    EXPECT_GE(recordsIn(disk.path(), QStringLiteral("STIndex.dat"), 8), kept - 1);
    ASSERT_TRUE(told) << "the child never said where its saving stopped";
    EXPECT_LE(claimedSaved(childErrors), double(kept) + 1.0) << "the child said it saved more than the disk kept";

    // The next start, on the repaired disk.
    qputenv("CORVANA_DOCUMENTS", disk.path().toUtf8());
    AppDelegate program;
    StressTest* test = startAgainAndReadTheTest(program);
    ASSERT_NE(test, nullptr);
    EXPECT_NEAR(shownTimes(*test).exercise, kept, 1);
    EXPECT_TRUE(test->stopReason().contains(TestEndNote::kInterrupted)) << test->stopReason().toStdString();
    NSStressTestDataManager& files = NSStressTestDataManager::shared();
    files.setRate(test->staticECG()->rate());
    files.setCurrentStressTest(test);
    EXPECT_GE(files.durationWithType(NSStressTestDataManager::kRunning), float(kept - 3)) << "ECG kept";
    files.setCurrentStressTest(nullptr);
    RecordStore::close();
}

INSTANTIATE_TEST_SUITE_P(RecordedSurvives, FailingDiskRun,
                         ::testing::Values(DiskFailure{"At15s", 15}, DiskFailure{"At30s", 30}),
                         [](const auto& info) { return std::string(info.param.name); });

// The report of a killed test printed while its folder is away makes no Duke score: the form and
// the printed summary show "--" and the store keeps none. Once the next start has completed the
// test, its report scores it as it scores the same test completed before any print.
class KilledDuke : public KilledFolderTest
{
protected:
    static QString shownDuke(const UIReportViewController& report)
    {
        return report.briefView()->duckInput()->inputField()->text();
    }
    // What the printed pages give after "Duke:"; nothing without a summary page.
    static QString printedDuke(UIReportViewController& report)
    {
        const QRegularExpression duke(QStringLiteral("Duke:\\n(\\S+)"));
        for (const QString& page : report.writePrintPages()) {
            if (const QRegularExpressionMatch found = duke.match(pageTexts(page)); found.hasMatch())
                return found.captured(1);
        }
        return {};
    }
};

TEST_P(KilledDuke, IsMadeOnlyOnceTheTestIsCompleted)
{
    if (GetParam().by != TakenTestFolder::By::Nothing && ::geteuid() != 0)
        GTEST_SKIP() << "giving a folder to another account takes root";
    ASSERT_NO_FATAL_FAILURE(killAndStartAgain());
    {
        SCOPED_TRACE("printed while the folder is away");
        const TakenTestFolder taken(folder, GetParam().by);
        ASSERT_TRUE(taken.taken()) << folder.toStdString();
        AppDelegate program;
        StressTest* test = startAgainAndReadTheTest(program);
        ASSERT_NE(test, nullptr);
        closeTopLevels();
        UIReportViewController* report = UIReportViewController::present(test, program.viewController());
        EXPECT_EQ(shownDuke(*report).toStdString(), "--");
        EXPECT_EQ(printedDuke(*report).toStdString(), "--");
        report->confirmButtonAction();
        closeTopLevels();
        RecordStore::close();
        ASSERT_TRUE(taken.giveBack()) << folder.toStdString();
    }

    AppDelegate program;
    StressTest* test = startAgainAndReadTheTest(program);
    ASSERT_NE(test, nullptr);
    ASSERT_FALSE(InterruptedTestRecovery::isInterrupted(*test)) << "the start completed the test";
    EXPECT_TRUE(test->printDuckType().isEmpty()) << "a score kept from the print: " << test->printDuck();
    closeTopLevels();
    UIReportViewController* report = UIReportViewController::present(test, program.viewController());
    const int16_t completed = Orvale::getDukeWithStressSeconds(
        int16_t(UIReportBriefPage::exerciseSeconds(*test)),
        double(test->maximumSTDepression(NSStressTestDataManager::shared())), 0);
    RecordProperty("duke", completed);
    EXPECT_EQ(shownDuke(*report).toStdString(), std::to_string(completed));
    EXPECT_EQ(printedDuke(*report).toStdString(), std::to_string(completed));
    report->cancelButtonAction();
    closeTopLevels();
}

INSTANTIATE_TEST_SUITE_P(WaitingTests, KilledDuke,
                         ::testing::Values(FolderTaken{"MovedAway", TakenTestFolder::By::Nothing},
                                           FolderTaken{"OtherAccountsFolder", TakenTestFolder::By::OtherAccountsFolder}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace corvana::test
