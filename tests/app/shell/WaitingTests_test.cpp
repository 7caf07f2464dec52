// A test killed mid-exercise waits for its folder: the folder was another account's or moved away
// at the start, or refuses the moving of its files. Opened from the list, then saved (a store
// save, or its report's defaults), it never becomes a finished test without its results: opened
// once its folder can be read, it is completed then as a start completes it; opened while the
// folder still refuses, it stays as it was. Either way the next start holds it whole: its ST
// results, its maximum heart rate and every recorded second.
#include "app/control/MainScreenState.h"
#include "app/patients/UIHistoryTableViewCell.h"
#include "app/records/InterruptedTestRecovery.h"
#include "app/records/MaxHREvent.h"
#include "app/records/NSStressTestDataManager.h"
#include "app/records/StaticLevel.h"
#include "app/records/StressTestLevel.h"
#include "app/records/TestEndNote.h"
#include "app/records/UnfinishedTestText.h"
#include "app/report/DukeScore.h"
#include "app/report/PageText.h"
#include "app/report/UIReportViewController.h"
#include "app/settings/zkStressTestGlobal.h"
#include "ecgtools/controls/UIStandardButton.h"
#include "tests/app/records/TakenTestFolder.h"
#include "tests/app/shell/KilledTestFixture.h"
#include "tests/app/shell/NobodyDemoRun.h"
#include "tests/support/HeldToModes.h"
#include "tests/support/OpenAlerts.h"
#include "tests/support/ProgramCopy.h"
#include "tests/support/ShownTexts.h"
#include "tests/support/TestPaths.h"

#include <unistd.h>

#include <optional>

namespace corvana::test {
namespace {

// The search right is taken in the recovery, before the completion.
constexpr int kRefusedExerciseSeconds = 40;
constexpr int kRefusedRecoverySeconds = 20;
constexpr int kSearchRightTakenAfter = 55;

bool allStagesClosed(const StressTest& test)
{
    const QList<StressTestLevel*> stages = test.myLevels();
    return !stages.isEmpty() && std::all_of(stages.begin(), stages.end(), [](const StressTestLevel* stage) {
        return stage->state() == StressTestLevel::kClosed;
    });
}

// The test is completed from its whole recording of `recorded` seconds.
void expectWhole(const StressTest& test, qint64 recorded)
{
    EXPECT_TRUE(test.isCompleted());
    EXPECT_TRUE(allStagesClosed(test));
    EXPECT_FALSE(test.stResults().isEmpty()) << "no ST results";
    const MaxHREvent* peak = test.maxHREvent();
    EXPECT_TRUE(peak && peak->hr() > 0.0f) << "no maximum heart rate";
    EXPECT_FLOAT_EQ(test.runningDurationWithReal(true), float(recorded)) << "every recorded second is the test's";
    EXPECT_FALSE(InterruptedTestRecovery::isInterrupted(test));
}

// The test waits as it was left: nothing closed, nothing worked out.
void expectWaiting(const StressTest& test)
{
    EXPECT_FALSE(test.isCompleted()) << "closed as a finished test";
    EXPECT_TRUE(test.stResults().isEmpty()) << "results worked out from no recording";
    EXPECT_EQ(test.maxHREvent(), nullptr);
    EXPECT_FALSE(DukeScore::isMade(test)) << "a Duke score of " << test.printDuck() << " made before the completion";
    EXPECT_EQ(test.printMaxHR(), 0.0f) << "a maximum heart rate for the report made before the completion";
}

QStringList textsOf(const QList<ShownText>& shown)
{
    QStringList texts;
    for (const ShownText& each : shown)
        texts.append(each.text);
    return texts;
}

// The texts printed on a PNG page, one line each.
QString pageTexts(const QString& path)
{
    QStringList texts;
    for (const PageText::Item& item : PageText::of(QImage(path)))
        texts.append(item.text);
    return texts.join(u'\n');
}

// The report's window, as it opens on screens 1366, 1920 and 2560 wide, and the test's row in the
// history say that the test is unfinished, with `soFar` of its exercise, whole; so does the first
// printed page, where pages can be printed (a folder that refuses writes takes none).
void expectToldUnfinished(AppDelegate& program, StressTest* test, const QString& soFar, bool printable)
{
    closeTopLevels();
    const QString shot = printable ? QStringLiteral("folder_away") : QStringLiteral("folder_read_only");
    for (const int width : {1366, kScreenWidth, 2560}) {
        SCOPED_TRACE("a screen " + std::to_string(width) + " wide");
        UIReportViewController window(nullptr, zkStressTestGlobal::uiScaleFactor() * float(width) / kScreenWidth,
                                      program.viewController());
        window.setTest(test);
        window.show();
        const QList<ShownText> shown = seenTexts(&window);
        saveScreenshot(&window, QStringLiteral("waiting_report_%1_").arg(width) + shot);
        const QStringList told = textsOf(shown).filter(soFar).filter(QStringLiteral("unfinished"));
        EXPECT_EQ(told.size(), 1) << textsOf(shown).join(QStringLiteral(" | ")).toStdString();
        EXPECT_TRUE(cutTexts(shown).filter(soFar).isEmpty()) << cutTexts(shown).join(u'\n').toStdString();
    }
    UIReportViewController* report = UIReportViewController::present(test, program.viewController());
    const QStringList pages = report->writePrintPages();
    report->cancelButtonAction();
    closeTopLevels();
    if (printable) {
        ASSERT_FALSE(pages.isEmpty()) << "no page printed";
        const QString page = pageTexts(pages.first());
        EXPECT_TRUE(page.contains(soFar) && page.contains(QStringLiteral("unfinished"))) << page.toStdString();
        EXPECT_TRUE(page.contains(QStringLiteral("Not yet completed:"))) << page.toStdString();
        // The whole test's time too, not a finished test's.
        EXPECT_TRUE(page.contains(UnfinishedTestText::totalTime(*test))) << page.toStdString();
        EXPECT_TRUE(UnfinishedTestText::totalTime(*test).endsWith(QStringLiteral("unfinished")));
        for (const QString& each : pages)
            EXPECT_TRUE(pageTexts(each).contains(QStringLiteral("Unfinished test"))) << each.toStdString();
        QFile::copy(pages.first(), QStringLiteral("screenshots/waiting_page_") + shot + QStringLiteral(".png"));
    }

    UIHistoryTableViewCell row(QSizeF(1000, 90), 0.5f);
    row.setTest(test->URI(), test);
    const QList<ShownText> listed = shownTexts(&row);
    saveScreenshot(&row, QStringLiteral("waiting_history_row_") + shot);
    // The whole test's time so far, as the list gives a finished test's whole time.
    EXPECT_EQ(textsOf(listed).filter(UnfinishedTestText::totalTime(*test)).filter(QStringLiteral("unfinished")).size(), 1)
        << textsOf(listed).join(QStringLiteral(" | ")).toStdString();
    EXPECT_TRUE(cutTexts(listed).isEmpty()) << cutTexts(listed).join(u'\n').toStdString();
}

// How the test waits, and the save after its opening.
struct WaitingOpen
{
    const char* name;
    // What stands at the folder's name at the start; nothing taken when the folder refuses moves.
    std::optional<TakenTestFolder::By> taken;
    // The save that follows the opening: the report's defaults, else a store save.
    bool reportSaves;
};

void PrintTo(const WaitingOpen& c, std::ostream* os)
{
    *os << c.name;
}

class WaitingTests : public KilledTest
{
protected:
    // Opened from the list as the user opens it, then saved: by its report's defaults, or by a
    // store save. What the opening told is kept.
    void openAndSave(AppDelegate& program, StressTest* test, bool reportSaves)
    {
        closeTopLevels();
        program.viewController()->openStressTestWithURI(test->URI());
        ASSERT_TRUE(waitUntil([&] {
            return program.viewController()->state().currentState() == MainScreenState::kReview;
        }, 30000)) << "the test opens for review";
        told = openAlertTexts().join(u'\n');
        closeTopLevels();
        if (reportSaves) {
            UIReportViewController* report = UIReportViewController::present(test, program.viewController());
            report->cancelButtonAction();
        } else
            ASSERT_TRUE(test->save());
        closeTopLevels();
    }

    // The next start, once the program that opened the test has ended: the test, whole, and no
    // test left waiting; nothing when the store holds other than the one test.
    const StressTest* wholeAtTheNextStart(AppDelegate& program, qint64 recorded)
    {
        const StressTest* test = startAgainAndReadTheTest(program);
        if (test)
            expectWhole(*test, recorded);
        EXPECT_EQ(alertTitled(AppDelegate::kNotRecoveredTitle), nullptr);
        closeTopLevels();
        return test;
    }

    // A test killed mid-exercise whose working files were then moved to the exercise's, with
    // `line` as its stop reason and no wait kept, as an earlier version's store holds it.
    void leaveMovedAsAnEarlierVersion(const QString& line)
    {
        const QList<Patient*> patients = Patient::myPatients().value_or(QList<Patient*>{});
        ASSERT_EQ(patients.size(), 1);
        StressTest* test = patients.first()->myStressTests().value(0);
        ASSERT_NE(test, nullptr);
        NSStressTestDataManager& files = NSStressTestDataManager::shared();
        if (const StaticLevel* resting = test->staticECG())
            files.setRate(resting->rate());
        files.setCurrentStressTest(test);
        ASSERT_TRUE(files.completedECGsWithDuration(-1.0f, NSStressTestDataManager::kRunning).isEmpty());
        files.setCurrentStressTest(nullptr);
        test->stopReason = line;
        test->waitsFor.clear();
        ASSERT_TRUE(test->save());
        ASSERT_FALSE(QFile::exists(QDir(folder).filePath(QStringLiteral("hr.dat"))));
    }

    QString told;
};

class OpenedWhileWaiting : public WaitingTests, public ::testing::WithParamInterface<WaitingOpen>
{
};

TEST_P(OpenedWhileWaiting, IsCompletedFromItsRecordingOnly)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "taking a folder from this user takes root";
    ASSERT_NO_FATAL_FAILURE(killAndStartAgain());
    const QString shownFolder = QDir::toNativeSeparators(folder);
    const WaitingOpen& c = GetParam();
    {
        std::optional<TakenTestFolder> taken;
        std::optional<ImmutableFolder> refusing;
        if (c.taken) {
            taken.emplace(folder, *c.taken);
            ASSERT_TRUE(taken->taken()) << folder.toStdString();
        } else {
            refusing.emplace(folder);
            ASSERT_TRUE(refusing->made()) << folder.toStdString();
        }
        AppDelegate program;
        StressTest* test = startAgainAndReadTheTest(program);
        ASSERT_NE(test, nullptr);
        // The start names the test that waits, and why, a missing folder too.
        ASSERT_TRUE(waitUntil([] { return alertTitled(AppDelegate::kNotRecoveredTitle) != nullptr; }))
            << "the start tells which test waits";
        const QString waits = alertTitled(AppDelegate::kNotRecoveredTitle)->text();
        EXPECT_TRUE(waits.contains(QStringLiteral("Anna Demo"))) << waits.toStdString();
        if (taken)
            EXPECT_TRUE(waits.contains(shownFolder)) << waits.toStdString();
        expectWaiting(*test);
        // Where the recording can be read it tells the seconds so far; else those the stored
        // stages hold, and more.
        const QString soFar =
            taken ? QStringLiteral("+, unfinished") : TestEndNote::clockText(float(recorded)) + QStringLiteral(" so far");
        ASSERT_NO_FATAL_FAILURE(expectToldUnfinished(program, test, soFar, taken.has_value()));
        expectWaiting(*test);

        if (taken) {
            ASSERT_TRUE(taken->giveBack()) << folder.toStdString();
            ASSERT_NO_FATAL_FAILURE(openAndSave(program, test, c.reportSaves));
            EXPECT_TRUE(told.contains(QStringLiteral("has been completed from its recording"))) << told.toStdString();
            expectWhole(*test, recorded);
            EXPECT_EQ(test->stopReason(), TestEndNote::completedLine(TestEndNote::kInterrupted, CompletedAt::kOpening));
        } else {
            ASSERT_NO_FATAL_FAILURE(openAndSave(program, test, c.reportSaves));
            EXPECT_TRUE(told.contains(QStringLiteral("cannot be completed yet")) && told.contains(QStringLiteral("Anna Demo")))
                << told.toStdString();
            expectWaiting(*test);
        }
        closeTopLevels();
        RecordStore::close();
    }

    AppDelegate program;
    const StressTest* test = wholeAtTheNextStart(program, recorded);
    ASSERT_NE(test, nullptr);
    EXPECT_FALSE(test->stopReason().contains(TestEndNote::kEndNotCompleted)) << test->stopReason().toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    WaitingTests, OpenedWhileWaiting,
    ::testing::Values(WaitingOpen{"KilledFolderGivenBackThenSaved", TakenTestFolder::By::OtherAccountsFolder, false},
                      WaitingOpen{"KilledFolderPutBackThenReport", TakenTestFolder::By::Nothing, true},
                      WaitingOpen{"ReadOnlyFolderOpenedThenReport", std::nullopt, true},
                      WaitingOpen{"ReadOnlyFolderOpenedThenSaved", std::nullopt, false}),
    [](const auto& info) { return std::string(info.param.name); });

// A recovery of an earlier version, stopped after it had moved the working files, left its own
// words for an interrupted test and no wait: the next start reads them as such, once, and puts
// its own line in their place.
TEST_F(WaitingTests, AnEarlierVersionsInterruptedLineGetsNoSecondEnding)
{
    const QString earlier =
        QStringLiteral("Interrupted: the program stopped during the test; recovered from its recording at the next start.");
    ASSERT_NO_FATAL_FAILURE(killAndStartAgain());
    ASSERT_NO_FATAL_FAILURE(leaveMovedAsAnEarlierVersion(earlier));

    AppDelegate program;
    StressTest* test = startAgainAndReadTheTest(program);
    ASSERT_NE(test, nullptr);
    ASSERT_TRUE(waitUntil([] { return alertTitled(AppDelegate::kRecoveredTitle) != nullptr; }))
        << "the user is told the test was completed";
    expectWhole(*test, recorded);
    const QString reason = test->stopReason();
    EXPECT_EQ(reason, TestEndNote::completedLine(TestEndNote::kInterrupted, CompletedAt::kStart));
    closeTopLevels();
}

// The completion after End of a version that kept no wait and wrote no line before it moved the
// working files, killed after its moves: the next start completes the test as one that ended.
TEST_F(WaitingTests, AnEarlierVersionsCompletionKilledAfterItsMovesIsCompleted)
{
    ASSERT_NO_FATAL_FAILURE(killAndStartAgain());
    ASSERT_NO_FATAL_FAILURE(leaveMovedAsAnEarlierVersion(QString()));

    AppDelegate program;
    StressTest* test = startAgainAndReadTheTest(program);
    ASSERT_NE(test, nullptr);
    ASSERT_TRUE(waitUntil([] { return alertTitled(AppDelegate::kRecoveredTitle) != nullptr; }))
        << "the user is told the test was completed";
    expectWhole(*test, recorded);
    EXPECT_EQ(test->stopReason(), TestEndNote::completedLine(TestEndNote::kEndNotCompleted, CompletedAt::kStart));
    closeTopLevels();
}

// A test that waits for its folder is exported from its row in the list after the folder is given
// back, before anything completed it: an archive of it would be read, wherever imported, as a
// finished test without its results. The export is refused with a word and leaves no archive.
TEST_F(WaitingTests, ATestThatWaitsIsNotExported)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "taking a folder from this user takes root";
    ASSERT_NO_FATAL_FAILURE(killAndStartAgain());
    TakenTestFolder taken(folder, TakenTestFolder::By::OtherAccountsFolder);
    ASSERT_TRUE(taken.taken()) << folder.toStdString();
    AppDelegate program;
    StressTest* test = startAgainAndReadTheTest(program);
    ASSERT_NE(test, nullptr);
    ASSERT_TRUE(waitUntil([] { return alertTitled(AppDelegate::kNotRecoveredTitle) != nullptr; }))
        << "the start tells which test waits";
    ASSERT_TRUE(taken.giveBack()) << folder.toStdString();
    closeTopLevels();

    UIHistoryTableViewCell row(QSizeF(1000, 90), 0.5f);
    row.setTest(test->URI(), test);
    row.exportButton()->click();
    QString told;
    for (const QMessageBox* box : openAlerts())
        told += box->text() + u'\n' + box->informativeText();
    closeTopLevels();
    EXPECT_TRUE(told.contains(QStringLiteral("not yet completed")) && told.contains(QStringLiteral("export it")))
        << told.toStdString();
    EXPECT_FALSE(QFile::exists(docs.filePath(test->exportStressSuggestFileName()))) << "an archive of a waiting test";
    expectWaiting(*test);
}

// The completion of a test refused because its folder lost its search right as the test ended
// (the user's own chmod 600). demo-run records it as user nobody; the program then runs as the
// folder's owner held to its modes, as an ordinary user is. The right is given back while the
// program runs and the test opened from the list: it is completed then, and the report's save
// that follows keeps it whole for the next start.
TEST_F(WaitingTests, ACompletionRefusedBySearchRightIsCompletedWhenOpenedOnceGivenBack)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "running demo-run as another user takes root";
    ASSERT_TRUE(giveDocumentsTo(docs.path(), kNobody));
    const ProgramCopy demoRun(QString::fromUtf8(demoRunProgram()));
    ASSERT_TRUE(demoRun.problem().isEmpty()) << demoRun.problem().toStdString();
    QProcess run;
    startDemoRunAsNobody(run, demoRun.path(), {QStringLiteral("--stress-seconds"), QString::number(kRefusedExerciseSeconds),
                                             QStringLiteral("--recovery-seconds"), QString::number(kRefusedRecoverySeconds)},
                         docs.path());
    ASSERT_TRUE(run.waitForStarted()) << "demo-run did not start";
    ASSERT_TRUE(waitUntil([&] {
        return workingHeartRates(docs.path()) >= kSearchRightTakenAfter || run.state() == QProcess::NotRunning;
    }, kChildTimeoutMs)) << "the test did not reach " << kSearchRightTakenAfter << " s";
    ASSERT_EQ(run.state(), QProcess::Running) << QString::fromLocal8Bit(run.readAllStandardError()).right(3000).toStdString();
    const QString folder = folderRecordedIn(docs.path());
    ASSERT_TRUE(setMode(folder, 0600));
    ASSERT_TRUE(waitUntil([&] { return run.state() == QProcess::NotRunning; }, kChildTimeoutMs))
        << "demo-run did not end its test";
    const QString ended = QString::fromLocal8Bit(run.readAllStandardError());
    ASSERT_TRUE(ended.contains(QStringLiteral("could not be completed"))) << ended.right(3000).toStdString();
    const qint64 recorded = workingHeartRates(docs.path());
    restart();
    ASSERT_TRUE(giveDocumentsTo(docs.path(), 0));
    {
        const HeldToModes ordinary;
        ASSERT_TRUE(ordinary.held());
        AppDelegate program;
        StressTest* test = startAgainAndReadTheTest(program);
        ASSERT_NE(test, nullptr);
        ASSERT_TRUE(waitUntil([] { return alertTitled(AppDelegate::kNotRecoveredTitle) != nullptr; }))
            << "the start tells which test waits";
        expectWaiting(*test);
        ASSERT_TRUE(setMode(folder, 0700));
        ASSERT_NO_FATAL_FAILURE(openAndSave(program, test, true));
        EXPECT_TRUE(told.contains(QStringLiteral("has been completed from its recording"))) << told.toStdString();
        expectWhole(*test, recorded);
        closeTopLevels();
        RecordStore::close();
    }
    AppDelegate program;
    const StressTest* test = wholeAtTheNextStart(program, recorded);
    ASSERT_NE(test, nullptr);
    EXPECT_TRUE(test->stopReason().contains(TestEndNote::kEndNotKept)) << test->stopReason().toStdString();
}

} // namespace
} // namespace corvana::test
