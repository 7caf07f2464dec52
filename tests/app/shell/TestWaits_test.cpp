// Whether a test waits for its completion is what the program kept of it, never what its stages,
// its files or the words a user edits look like. Recorded by demo-run, then met by the launched
// program: a re-test is finished from the moment it is made, opened or left for a start; a warm-up
// read whole does not stand in for an exercise that could not be read; a start that could not
// keep a killed warm-up says the test still waits; reasons the user rewrote on a waiting test do
// not change how it ended.
#include "app/control/MainScreenState.h"
#include "app/patients/UIHistoryTableViewCell.h"
#include "app/patients/UIHistoryTableViewController.h"
#include "app/patients/UIPatientTableViewCell.h"
#include "app/records/InterruptedTestRecovery.h"
#include "app/records/StaticLevel.h"
#include "app/records/StressTestLevel.h"
#include "app/records/TestEndNote.h"
#include "app/report/DukeScore.h"
#include "app/report/UIReportBriefView.h"
#include "app/report/UIReportViewController.h"
#include "ecgtools/controls/UIStandardButton.h"
#include "ecgtools/controls/UIStandardInputTextView.h"
#include "tests/app/report/PageImages.h"
#include "tests/app/shell/KilledTestFixture.h"
#include "tests/support/DebuggedChild.h"
#include "tests/support/OpenAlerts.h"
#include "tests/support/ShownTexts.h"
#include "tests/support/UserInput.h"

#include <QLabel>
#include <QMessageBox>
#include <QTest>

#include <unistd.h>

#include <ostream>

namespace corvana::test {
namespace {

constexpr int kWaitMs = 60000;
constexpr int kExerciseSeconds = 40;
constexpr int kRecoverySeconds = 20;
// In recovery: the folder turns read-only before End, so the completion is refused.
constexpr int kReadOnlyAfter = 45;
constexpr int kWarmUpSeconds = 25;
// Killed this far into a warm-up planned far longer.
constexpr int kKilledWarmUpAfter = 30;
constexpr int kLongWarmUpSeconds = 300;

// The texts of each page of the report's PDF, one string a page: as a user reads it.
QStringList pdfPages(AppDelegate& program, StressTest* test)
{
    UIReportViewController* report = UIReportViewController::present(test, program.viewController());
    QString error;
    const QString pdf = report->buildPDF(&error);
    report->cancelButtonAction();
    closeTopLevels();
    if (pdf.isEmpty()) {
        ADD_FAILURE() << "no PDF: " << error.toStdString();
        return {};
    }
    QStringList pages = toolOutput(QStringLiteral("pdftotext"), {QStringLiteral("-raw"), pdf, QStringLiteral("-")})
                            .split(u'\f');
    // The text ends with a form feed after the last page.
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    return pages;
}

QString historyRowText(StressTest* test)
{
    UIHistoryTableViewCell row(QSizeF(1000, 90), 0.5f);
    row.setTest(test->URI(), test);
    QStringList texts;
    for (const ShownText& each : shownTexts(&row))
        texts.append(each.text);
    return texts.join(QStringLiteral(" | "));
}

class TestWaits : public InterruptedTest
{
protected:
    ~TestWaits() override { closeTopLevels(); }

    // A demo test of `exercise` and `recovery` seconds after an optional warm-up, run to its end;
    // with `readOnly`, its folder refuses changes from the recovery on, so that its completion is
    // refused and it waits.
    void recordWholeTest(int warmUp, bool readOnly)
    {
        QStringList options{QStringLiteral("--protocol"), kProtocol,
                            QStringLiteral("--stress-seconds"), QString::number(kExerciseSeconds),
                            QStringLiteral("--recovery-seconds"), QString::number(kRecoverySeconds)};
        if (warmUp > 0)
            options << QStringLiteral("--warm-up-seconds") << QString::number(warmUp);
        // The exercise writes the working heart rates anew once the warm-up is kept.
        const auto exercised = [&] {
            return warmUp == 0 || heartRatesIn(docs.path(), QStringLiteral("warnup_hr.dat")) > 0
                       ? workingHeartRates(docs.path())
                       : 0;
        };
        QString why;
        std::function<void()> turnReadOnly;
        if (readOnly) {
            turnReadOnly = [&] {
                folder = folderRecordedIn(docs.path());
                refusing.emplace(folder);
            };
        }
        ASSERT_TRUE(runDemo(options, exercised, readOnly ? kReadOnlyAfter : 1, turnReadOnly, false, why))
            << why.toStdString();
        if (readOnly)
            ASSERT_TRUE(refusing && refusing->made()) << folder.toStdString();
        restart();
    }

    // The program's start on the Documents folder; the alert it shows of the tests that waited,
    // titled `title`, or empty when it shows none.
    QString startAndTell(AppDelegate& program, const QString& title)
    {
        restart();
        program.launch(noPrograms.path(), kScreenWidth, &settings(), silentPrintPort());
        // Both alerts come at once after the start, when they come.
        QTest::qWait(0);
        waitUntil([&] { return alertTitled(title) != nullptr; }, 3000);
        const QMessageBox* box = alertTitled(title);
        return box ? box->text() : QString();
    }

    // "Re test" on the test's row in the recent tests, and the confirmation, as the user asks it.
    static void askReTest(AppDelegate& program, const QString& uri)
    {
        UIHistoryTableViewController& recent = UIHistoryTableViewController::shared();
        recent.insertLastStressTest(uri);
        program.action(AppDelegate::Command::LastOpened)->trigger();
        ASSERT_TRUE(waitUntil([&] { return recent.isVisible() && !recent.cells().isEmpty(); }, kWaitMs));
        QTest::mouseClick(recent.cells().first()->reTestButton(), Qt::LeftButton);
        QAbstractButton* sure = nullptr;
        ASSERT_TRUE(waitUntil([&] { return (sure = alertButton(QStringLiteral("Re test"))) != nullptr; }, kWaitMs))
            << "no confirmation";
        QTest::mouseClick(sure, Qt::LeftButton);
    }

    static QList<StressTest*> allTests()
    {
        const QList<Patient*> patients = Patient::myPatients().value_or(QList<Patient*>{});
        return patients.isEmpty() ? QList<StressTest*>{} : patients.first()->myStressTests();
    }

    std::optional<ImmutableFolder> refusing;
    QString folder;
    QTemporaryDir noPrograms;
};

// How the re-test is left: opened from its alert, or left for the program's next start.
class ReTest : public TestWaits, public ::testing::WithParamInterface<bool>
{
};

TEST_P(ReTest, IsAFinishedTestFromTheMomentItIsMade)
{
    const bool opened = GetParam();
    ASSERT_NO_FATAL_FAILURE(recordWholeTest(0, false));
    QString oldURI;
    QString retestURI;
    {
        AppDelegate program;
        StressTest* old = startAgainAndReadTheTest(program);
        ASSERT_NE(old, nullptr);
        ASSERT_TRUE(old->isCompleted());
        oldURI = old->URI();
        closeTopLevels();

        // "Re test" on its row in the recent tests, as the user asks it, then "Open Now!" or "Cancel".
        ASSERT_NO_FATAL_FAILURE(askReTest(program, oldURI));
        QAbstractButton* answer = nullptr;
        const QString choice = opened ? QStringLiteral("Open Now!") : QStringLiteral("Cancel");
        ASSERT_TRUE(waitUntil([&] { return (answer = alertButton(choice)) != nullptr; }, kWaitMs)) << "no re-test alert";
        QTest::mouseClick(answer, Qt::LeftButton);
        ASSERT_EQ(allTests().size(), 2);
        StressTest* retest = allTests().first() == old ? allTests().last() : allTests().first();
        retestURI = retest->URI();
        if (opened) {
            ASSERT_TRUE(waitUntil([&] {
                return program.viewController()->currentTest() == retest
                       && program.viewController()->state().currentState() == MainScreenState::kReview;
            }, kWaitMs)) << "the re-test did not open";
            EXPECT_TRUE(openAlertTexts().filter(QStringLiteral("uncompleted")).isEmpty())
                << openAlertTexts().join(u'\n').toStdString();
            closeTopLevels();
            // Its export is not refused as a test not yet completed.
            UIHistoryTableViewCell row(QSizeF(1000, 90), 0.5f);
            row.setTest(retestURI, retest);
            QTest::mouseClick(row.exportButton(), Qt::LeftButton);
            EXPECT_TRUE(openAlertTexts().filter(QStringLiteral("not yet completed")).isEmpty())
                << openAlertTexts().join(u'\n').toStdString();
        }
        closeTopLevels();
        RecordStore::close();
    }
    // The next start, whether or not the re-test was opened.
    AppDelegate next;
    EXPECT_TRUE(startAndTell(next, AppDelegate::kRecoveredTitle).isEmpty()) << "a start took the re-test for a waiting one";
    EXPECT_EQ(alertTitled(AppDelegate::kNotRecoveredTitle), nullptr);
    StressTest* retest = Patient::stressTestFrom(retestURI);
    ASSERT_NE(retest, nullptr);
    EXPECT_EQ(retest->wait(), TestWait::kNothing);
    EXPECT_TRUE(retest->stopReason().isEmpty()) << retest->stopReason().toStdString();
    const QList<StressTestLevel*> stages = retest->myLevels();
    ASSERT_EQ(stages.size(), 1);
    EXPECT_EQ(stages.first()->state(), StressTestLevel::kFinished) << "as the re-test made it";
    const QString row = historyRowText(retest);
    EXPECT_FALSE(row.contains(QStringLiteral("unfinished"))) << row.toStdString();
}

INSTANTIATE_TEST_SUITE_P(TestWaits, ReTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? std::string("Opened") : std::string("LeftForAStart");
                         });

// A test that waits, its completion refused by a read-only folder: "Re test" on its row is refused
// with what to do, as its export is, and makes no test.
TEST_F(TestWaits, AReTestOfATestThatWaitsIsRefused)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "a folder that refuses changes even to root takes root";
    ASSERT_NO_FATAL_FAILURE(recordWholeTest(0, true));
    AppDelegate program;
    StressTest* test = startAgainAndReadTheTest(program);
    ASSERT_NE(test, nullptr);
    ASSERT_TRUE(InterruptedTestRecovery::isInterrupted(*test));
    closeTopLevels();
    const QStringList foldersBefore = QDir(docs.path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot);

    ASSERT_NO_FATAL_FAILURE(askReTest(program, test->URI()));
    const auto told = [] { return openAlertTexts().join(u'\n'); };
    ASSERT_TRUE(waitUntil([&] {
        return told().contains(QStringLiteral("not yet completed")) || alertButton(QStringLiteral("Open Now!"));
    }, kWaitMs)) << "no answer to the re-test: " << told().toStdString();
    EXPECT_TRUE(told().contains(QStringLiteral("not yet completed")) && told().contains(QStringLiteral("Re test again")))
        << told().toStdString();
    EXPECT_EQ(alertButton(QStringLiteral("Open Now!")), nullptr) << "a re-test made";
    EXPECT_EQ(allTests().size(), 1) << "a test made of the waiting one";
    EXPECT_EQ(QDir(docs.path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot), foldersBefore) << "a folder made";
    closeTopLevels();
    RecordStore::close();
    refusing.reset();
}

// Set for the child only: the Documents folder whose one test it re-tests.
constexpr const char* kReTestDocuments = "CORVANA_TEST_RETEST_DOCUMENTS";

// A re-test killed in its replay, and the test it was made from at the next start.
struct CutReTest
{
    const char* name;
    // The test's folder is there; else it has gone away.
    bool readable;
};

void PrintTo(const CutReTest& c, std::ostream* out)
{
    *out << c.name;
}

class KilledReTest : public TestWaits, public ::testing::WithParamInterface<CutReTest>
{
protected:
    // The child's part: "Re test" of the one stored test, which the debugger kills in its replay.
    void reTestAsChild()
    {
        qputenv("CORVANA_DOCUMENTS", qgetenv(kReTestDocuments));
        AppDelegate program;
        if (StressTest* old = startAgainAndReadTheTest(program))
            program.viewController()->retest(old);
        ADD_FAILURE() << "the re-test ran to its end";
    }

    // The words of the start's alerts, once one tells of a re-test; all of them when none does.
    QString startAndTellAll(AppDelegate& program)
    {
        restart();
        program.launch(noPrograms.path(), kScreenWidth, &settings(), silentPrintPort());
        // The alerts come at once after the start, when they come.
        waitUntil([] { return openAlertTexts().join(u'\n').contains(QStringLiteral("re-test")); }, 3000);
        return openAlertTexts().join(u'\n');
    }
};

TEST_P(KilledReTest, IsMadeAgainFromItsTestOrRemovedAtTheNextStart)
{
    if (qEnvironmentVariableIsSet(kReTestDocuments))
        return reTestAsChild();
    const CutReTest& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(recordWholeTest(0, false));
    ASSERT_EQ(allTests().size(), 1);
    const QString oldURI = allTests().first()->URI();
    const QString oldFolder = docs.filePath(allTests().first()->folder());
    const float exercise = allTests().first()->performedRunningSeconds();
    ASSERT_GT(exercise, 0.0f);
    RecordStore::close();

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(kReTestDocuments), docs.path());
    const DebuggedRun run = runStoppedAt(QStringLiteral("corvana::StressRetest::replaySTAndHR"),
                                         {QStringLiteral("signal SIGKILL")}, environment, kChildTimeoutMs);
    // Stopped in the replay and never past it: the debugger's own words of the kill vary with the load.
    ASSERT_TRUE(run.ended && run.stopped && !run.output.contains(QStringLiteral("ran to its end"))
                && !run.output.contains(QStringLiteral("test suite ran")))
        << run.output.toStdString();
    const QString away = oldFolder + QStringLiteral(".away");
    if (!c.readable) {
        ASSERT_TRUE(QDir().rename(oldFolder, away));
    }

    {
        AppDelegate program;
        const QString told = startAndTellAll(program);
        EXPECT_TRUE(told.contains(QStringLiteral("Anna Demo")) && told.contains(QStringLiteral("re-test cut short")))
            << "the start says nothing of the re-test: " << told.toStdString();
        if (c.readable) {
            EXPECT_TRUE(told.contains(QStringLiteral("made again"))) << told.toStdString();
            ASSERT_EQ(allTests().size(), 2);
            StressTest* retest = allTests().first()->URI() == oldURI ? allTests().last() : allTests().first();
            EXPECT_FALSE(InterruptedTestRecovery::isInterrupted(*retest));
            EXPECT_NE(retest->staticECG(), nullptr);
            EXPECT_NEAR(retest->performedRunningSeconds(), exercise, 1.0f) << "the whole exercise replayed";
            EXPECT_FALSE(historyRowText(retest).contains(QStringLiteral("unfinished"))) << historyRowText(retest).toStdString();
        } else {
            EXPECT_TRUE(told.contains(QStringLiteral("removed")) && told.contains(QStringLiteral("is missing")))
                << told.toStdString();
            ASSERT_EQ(allTests().size(), 1);
            EXPECT_EQ(allTests().first()->URI(), oldURI);
        }
        closeTopLevels();
        RecordStore::close();
    }
    // Once: the next start has nothing more to tell of it.
    if (!c.readable) {
        ASSERT_TRUE(QDir().rename(away, oldFolder));
    }
    AppDelegate program;
    const QString told = startAndTellAll(program);
    EXPECT_FALSE(told.contains(QStringLiteral("re-test"))) << told.toStdString();
    EXPECT_EQ(allTests().size(), c.readable ? 2 : 1);
}

INSTANTIATE_TEST_SUITE_P(TestWaits, KilledReTest,
                         ::testing::Values(CutReTest{"TestReadable", true}, CutReTest{"TestFolderAway", false}),
                         [](const auto& info) { return std::string(info.param.name); });

// The warm-up kept whole, the exercise's completion refused by a read-only folder, the test opened
// while it stays so: the exercise cannot be read, so nothing comes of it, however readable the
// warm-up; every printed page says why, and that the test is unfinished.
TEST_F(TestWaits, AReadableWarmUpDoesNotHideAnUnreadExercise)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "a folder that refuses changes even to root takes root";
    ASSERT_NO_FATAL_FAILURE(recordWholeTest(kWarmUpSeconds, true));
    AppDelegate program;
    StressTest* test = startAgainAndReadTheTest(program);
    ASSERT_NE(test, nullptr);
    ASSERT_EQ(test->wait(), TestWait::kFolder);
    program.viewController()->openStressTestWithURI(test->URI());
    closeTopLevels();
    const QStringList pages = pdfPages(program, test);
    ASSERT_FALSE(pages.isEmpty()) << "no page";
    for (qsizetype i = 0; i < pages.size(); ++i) {
        EXPECT_TRUE(pages[i].contains(QStringLiteral("Unfinished test"))) << "page " << i + 1 << ": " << pages[i].toStdString();
        EXPECT_TRUE(pages[i].contains(QStringLiteral("print as --"))) << "page " << i + 1;
    }
    EXPECT_FALSE(DukeScore::isMade(*test)) << "Duke " << test->printDuck() << " made from an unread exercise";
    EXPECT_EQ(test->printMaxSpeed(), 0.0f);
    EXPECT_FALSE(pages.first().contains(QStringLiteral("0.0km/h"))) << pages.first().toStdString();
    EXPECT_TRUE(pages.first().contains(QStringLiteral("Total test time")) && pages.first().contains(QStringLiteral("unfinished")))
        << pages.first().toStdString();
    refusing.reset();
}

// The exercise's completion refused by a folder that takes no change: the start's alert gives the
// test one sentence naming why, not a line a file, and the report of the opened test names the same
// cause on the screen and on every page, not a recording that could not be read.
TEST_F(TestWaits, AFolderThatTakesNoChangeIsNamedAsTheCauseOnScreenAndOnPaper)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "a folder that refuses changes even to root takes root";
    ASSERT_NO_FATAL_FAILURE(recordWholeTest(0, true));
    const QString cause = QStringLiteral("its folder refuses the moving of its recording files (%1)")
                              .arg(qt_error_string(EPERM));
    AppDelegate program;
    const QString told = startAndTell(program, AppDelegate::kNotRecoveredTitle);
    const QStringList lines = told.split(u'\n').filter(QStringLiteral("Anna Demo"));
    ASSERT_EQ(lines.size(), 1) << told.toStdString();
    EXPECT_TRUE(lines.first().endsWith(QStringLiteral(": ") + cause)) << lines.first().toStdString();
    closeTopLevels();

    ASSERT_EQ(allTests().size(), 1);
    StressTest* test = allTests().first();
    ASSERT_EQ(test->wait(), TestWait::kFolder);
    program.viewController()->openStressTestWithURI(test->URI());
    closeTopLevels();
    UIReportViewController* report = UIReportViewController::present(test, program.viewController());
    const QLabel* note = report->unreadNote();
    ASSERT_NE(note, nullptr);
    EXPECT_TRUE(note->isVisible());
    const QString shown = note->text();
    EXPECT_TRUE(shown.contains(cause)) << shown.toStdString();
    EXPECT_FALSE(shown.contains(QStringLiteral("could not be read"))) << shown.toStdString();
    EXPECT_LE(note->heightForWidth(note->width()), note->height()) << "the note stands whole";
    keepForLooking(report->grab().toImage(), QStringLiteral("waiting_test_cause_note"));
    report->cancelButtonAction();
    closeTopLevels();

    const QStringList pages = pdfPages(program, test);
    ASSERT_FALSE(pages.isEmpty()) << "no page";
    for (qsizetype i = 0; i < pages.size(); ++i) {
        const QString page = pages[i].simplified();
        EXPECT_TRUE(page.contains(shown.simplified())) << "page " << i + 1 << ": " << page.toStdString();
    }
    refusing.reset();
}

// Killed half way through a warm-up, the next start meets a folder that refuses the keeping of the
// phase: it says the test still waits, keeps nothing, and a later start keeps the warm-up.
TEST_F(TestWaits, AWarmUpAStartCouldNotKeepStillWaits)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "a folder that refuses changes even to root takes root";
    QString why;
    ASSERT_TRUE(runAndKill({QStringLiteral("--protocol"), kProtocol, QStringLiteral("--warm-up-seconds"),
                            QString::number(kLongWarmUpSeconds), QStringLiteral("--stress-seconds"),
                            QStringLiteral("600")},
                           [this] { return workingHeartRates(docs.path()); }, kKilledWarmUpAfter, why))
        << why.toStdString();
    const qint64 recorded = workingHeartRates(docs.path());
    folder = folderRecordedIn(docs.path());
    {
        refusing.emplace(folder);
        ASSERT_TRUE(refusing->made());
        AppDelegate program;
        const QString waits = startAndTell(program, AppDelegate::kNotRecoveredTitle);
        EXPECT_TRUE(waits.contains(QStringLiteral("Anna Demo"))) << "the start names the test that waits: " << waits.toStdString();
        EXPECT_EQ(alertTitled(AppDelegate::kRecoveredTitle), nullptr) << alertTitled(AppDelegate::kRecoveredTitle)->text().toStdString();
        ASSERT_EQ(allTests().size(), 1);
        StressTest* test = allTests().first();
        EXPECT_EQ(test->wait(), TestWait::kWarmUp);
        EXPECT_TRUE(test->stopReason().isEmpty()) << test->stopReason().toStdString();
        EXPECT_TRUE(historyRowText(test).contains(QStringLiteral("unfinished"))) << historyRowText(test).toStdString();
        // The patients' list gives its newest test's time too.
        UIPatientTableViewCell patientRow(QSizeF(2400, UIPatientTableViewCell::kHeight), 0.5f);
        patientRow.setPatient(test->patient());
        EXPECT_TRUE(patientRow.exerciseDurationLabel()->text().endsWith(QStringLiteral("unfinished")))
            << patientRow.exerciseDurationLabel()->text().toStdString();
        EXPECT_TRUE(cutTexts(shownTexts(&patientRow)).isEmpty()) << cutTexts(shownTexts(&patientRow)).join(u'\n').toStdString();
        saveScreenshot(&patientRow, QStringLiteral("test_waits_patient_row"));
        closeTopLevels();
        RecordStore::close();
        refusing.reset();
    }
    AppDelegate program;
    EXPECT_FALSE(startAndTell(program, AppDelegate::kRecoveredTitle).isEmpty()) << "the warm-up was not kept";
    ASSERT_EQ(allTests().size(), 1);
    StressTest* test = allTests().first();
    EXPECT_EQ(test->wait(), TestWait::kNothing);
    EXPECT_EQ(test->stopReason(), TestEndNote::completedLine(TestEndNote::kInterrupted, CompletedAt::kStart));
    ASSERT_NE(test->warmup(), nullptr);
    EXPECT_NEAR(test->warmup()->duration(), float(recorded), 2.0f);
}

// A test that ran to its end waits, its completion refused; the user writes "Fatigue." as its reason
// for termination in its report and confirms. The next start that can complete it says it ended.
TEST_F(TestWaits, RewrittenReasonsDoNotDecideHowItIsCompleted)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "a folder that refuses changes even to root takes root";
    ASSERT_NO_FATAL_FAILURE(recordWholeTest(0, true));
    {
        AppDelegate program;
        StressTest* test = startAgainAndReadTheTest(program);
        ASSERT_NE(test, nullptr);
        closeTopLevels();
        UIReportViewController* report = UIReportViewController::present(test, program.viewController());
        UIStandardInputTextView* reasons = report->briefView()->stopReasonInput();
        reasons->selectAll();
        QTest::keyClicks(reasons, QStringLiteral("Fatigue."));
        report->confirmButtonAction();
        closeTopLevels();
        ASSERT_EQ(test->stopReason(), QStringLiteral("Fatigue."));
        RecordStore::close();
        refusing.reset();
    }
    AppDelegate program;
    EXPECT_FALSE(startAndTell(program, AppDelegate::kRecoveredTitle).isEmpty()) << "the test was not completed";
    ASSERT_EQ(allTests().size(), 1);
    const StressTest* test = allTests().first();
    EXPECT_EQ(test->stopReason(),
              QStringLiteral("Fatigue.\n") + TestEndNote::completedLine(TestEndNote::kEndNotKept, CompletedAt::kStart));
    EXPECT_FALSE(InterruptedTestRecovery::isInterrupted(*test));
}

} // namespace
} // namespace corvana::test
