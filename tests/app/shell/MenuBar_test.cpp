/*
 * Launches the application and checks what its menu commands do in the states a stress test passes
 * through. The fixture holds an AppDelegate, and enter() puts the main screen straight into a
 * wanted state. The tests then trigger commands, or call the functions behind them, and read the
 * result from enabled flags, alerts, open windows and exported files. An alert stays up until it
 * is closed, so leftovers are cleared before a step whose own alert matters. The export tests also
 * need a current test, made by clicking Start, and a resting ECG from giveRestingECG().
 */
#include "app/records/StaticLevel.h"
#include "app/records/StressTest.h"
#include "app/patients/UIHistoryTableViewController.h"
#include "app/settings/UITesterViewController.h"
#include "app/shell/AppDelegate.h"
#include "app/shell/UIStartControlButton.h"
#include "app/shell/UIStartControlView.h"
#include "platform/plist/PropertyList.h"
#include "tests/app/shell/ShellFixture.h"
#include "tests/support/OpenAlerts.h"
#include "tests/support/UserInput.h"

#include <QAction>
#include <QFileDialog>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

namespace corvana {
namespace test {

namespace {

using Command = AppDelegate::Command;

// The program as launched, on the test's settings, with no print service beside it.
class MenuBarTest : public ShellTest
{
protected:
    MenuBarTest()
    {
        delegate.launch(noPrograms.path(), kScreenWidth, &settings(), silentPrintPort());
        delegate.window()->show();
    }
    // The destructor body runs before the members are destroyed, so windows still open are closed
    // while the delegate exists.
    ~MenuBarTest() override { closeTopLevels(); }

    MainScreenState& state() { return delegate.viewController()->state(); }
    // Uses the state's own entry method where there is one listed, so its side effects happen as
    // well. Each case returns, so none falls through to the next.
    void enter(int64_t wanted)
    {
        switch (wanted) {
        case MainScreenState::kHome:
            return state().systemInitOrHomeState();
        case MainScreenState::kPrepared:
            return state().systemNewStressWaitingStartState();
        case MainScreenState::kResting:
            return state().systemStartPressedState();
        case MainScreenState::kExercise:
            return state().systemRunButtonPressedState();
        case MainScreenState::kReview:
            return state().systemReviewStressState();
        default:
            // kPhaseFinished, kDeepBreathing and kWarmUp arrive here and are set directly as the
            // phase.
            return state().setPhaseState(wanted);
        }
    }
    // Two seconds of resting ECG at 500 samples a second, each lead its own level.
    static void giveRestingECG(StressTest& test)
    {
        // Sample count, rate and duration belong together: 1000 samples at 500 a second make the
        // 2.0 seconds set below. The level is ten times the lead's index, so lead 3 is 30
        // throughout and leads in the wrong order can be told apart.
        EcgBatch ecg;
        for (std::size_t lead = 0; lead < ecg.size(); ++lead)
            ecg[lead].assign(1000, int16_t(lead * 10));
        test.staticECG()->duration = 2.0f;
        test.staticECG()->setECG(ecg, 500);
    }
    static bool fileDialogOpen()
    {
        // A dialog that was closed but not yet deleted is still among the top-level widgets, hence
        // the visibility check.
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (qobject_cast<QFileDialog*>(w) && w->isVisible())
                return true;
        }
        return false;
    }

    // Declared before the delegate and so destroyed after it: the folder passed to launch() lasts
    // as long as the program using it.
    QTemporaryDir noPrograms;
    AppDelegate delegate;
};

// One row of the state table; Preferences and Patients share a flag because they open and close
// together.
struct StateCase
{
    int64_t state;
    bool settingsAndPatients;
    bool showStatic;
};

} // namespace

// The settings and the patient list stay closed while a test records; the resting-ECG confirm
// screen opens only for a test under review. The other commands are always offered.
TEST_F(MenuBarTest, CommandsOfferedByState)
{
    const StateCase cases[] = {
        {MainScreenState::kHome, true, false},           {MainScreenState::kPrepared, true, false},
        {MainScreenState::kReview, true, true},          {MainScreenState::kResting, false, false},
        {MainScreenState::kPhaseFinished, false, false}, {MainScreenState::kDeepBreathing, false, false},
        {MainScreenState::kWarmUp, false, false},        {MainScreenState::kExercise, false, false},
    };
    // The rows run in one launched program, so each also tests the change from the row before:
    // Resting follows Review and has to switch off all three commands that Review had on.
    for (const StateCase& c : cases) {
        enter(c.state);
        EXPECT_EQ(delegate.action(Command::Preferences)->isEnabled(), c.settingsAndPatients) << c.state;
        EXPECT_EQ(delegate.action(Command::Patients)->isEnabled(), c.settingsAndPatients) << c.state;
        EXPECT_EQ(delegate.action(Command::ShowStatic)->isEnabled(), c.showStatic) << c.state;
        for (Command always : {Command::Open, Command::Tester, Command::HomeFolder, Command::ExportPretestECG,
                               Command::LastOpened})
            EXPECT_TRUE(delegate.action(always)->isEnabled()) << c.state << " command " << int(always);
    }
}

TEST_F(MenuBarTest, WithoutThePrintServiceTheLaunchWarns)
{
    // Polled, since the alert need not be up yet when launch() returns.
    ASSERT_TRUE(waitUntil([] { return visibleAlert() == AppDelegate::kPrinterMessage; })) << visibleAlert().toStdString();
    saveScreenshot(delegate.window(), QStringLiteral("main_window"));
}

// Opening a stored test, the recent tests or a re-test rebinds the recording files and the ST
// library: while a test records they are refused, and the recording goes on.
TEST_F(MenuBarTest, OpeningAnotherTestIsRefusedWhileOneRecords)
{
    // Saved first, so that there is a URI to open it by later.
    StressTest* stored = newTest(readyPatient());
    ASSERT_TRUE(stored->save());
    const QString uri = stored->URI();
    UIHistoryTableViewController& history = UIHistoryTableViewController::shared();
    for (const int64_t recording : {MainScreenState::kResting, MainScreenState::kPhaseFinished,
                                    MainScreenState::kDeepBreathing, MainScreenState::kWarmUp,
                                    MainScreenState::kExercise}) {
        enter(recording);
        // Clears the launch's warning and the previous round's refusal, so the alert read below
        // comes from this round's Open.
        closeTopLevels();
        // Open stays enabled while recording, so the refusal has to come from its handler, as an
        // alert and no file dialog.
        delegate.action(Command::Open)->trigger();
        EXPECT_FALSE(fileDialogOpen()) << recording;
        EXPECT_EQ(visibleAlert(), ViewController::kRefusedWhileRecording) << recording;
        delegate.action(Command::LastOpened)->trigger();
        EXPECT_FALSE(history.isVisible()) << recording;
        // Called directly, without the menu, so the controller itself must refuse. Both the state
        // and the current test must come through unchanged.
        delegate.viewController()->retest(stored);
        delegate.viewController()->openStressTestWithURI(uri);
        EXPECT_EQ(state().currentState(), recording);
        EXPECT_NE(delegate.viewController()->currentTest(), stored);
    }
    // The counterpart: with nothing recording, the same command does bring up the dialog.
    for (const int64_t idle : {MainScreenState::kHome, MainScreenState::kReview}) {
        enter(idle);
        closeTopLevels();
        delegate.action(Command::Open)->trigger();
        EXPECT_TRUE(fileDialogOpen()) << idle;
    }
    closeTopLevels();
    delegate.action(Command::LastOpened)->trigger();
    EXPECT_TRUE(history.isVisible());
    history.close();
    delegate.viewController()->openStressTestWithURI(uri);
    EXPECT_EQ(state().currentState(), MainScreenState::kReview);
    // Compared by address: opening by URI must give the object already in memory, not a second
    // copy.
    EXPECT_EQ(delegate.viewController()->currentTest(), stored);
    EXPECT_EQ(history.testsArray().value(0), uri) << "an opened test is the newest recent one";
}

TEST_F(MenuBarTest, PatientsAreNotRemovedWhileATestRecords)
{
    // Saved so that the list holds one patient who could be lost.
    Patient* patient = readyPatient();
    ASSERT_TRUE(patient->save());
    enter(MainScreenState::kResting);
    delegate.action(Command::Tester)->trigger();
    UITesterViewController* tester = delegate.viewController()->tester();
    ASSERT_NE(tester, nullptr);
    // Clears earlier alerts; the tester pointer is fetched beforehand and used again in both
    // halves of the test.
    closeTopLevels();
    tester->removePatients();
    EXPECT_EQ(visibleAlert(), ViewController::kRefusedWhileRecording);
    ASSERT_TRUE(Patient::myPatients());
    EXPECT_EQ(Patient::myPatients()->size(), 1);

    // At home it asks as before.
    enter(MainScreenState::kHome);
    closeTopLevels();
    tester->removePatients();
    // Any alert other than the refusal counts as the question. It is left unanswered, so nothing
    // is confirmed here.
    EXPECT_FALSE(visibleAlert().isEmpty());
    EXPECT_NE(visibleAlert(), ViewController::kRefusedWhileRecording);
}

TEST(PretestExportName, PatientNamesStayInsideTheDocumentsFolder)
{
    // Spaces, slashes, backslashes and colons become underscores while dots stay, so "../../etc/x"
    // turns into ".._.._etc_x", a single file name. A name of only a space or only ".." falls back
    // to "patient".
    const std::pair<const char*, const char*> cases[] = {
        {"Anna Keller", "pretest_ECGs_Anna_Keller_withRate500.plist"},
        {" ", "pretest_ECGs_patient_withRate500.plist"},
        {"../../etc/x", "pretest_ECGs_.._.._etc_x_withRate500.plist"},
        {"..", "pretest_ECGs_patient_withRate500.plist"},
        {"a\\b:c", "pretest_ECGs_a_b_c_withRate500.plist"},
    };
    for (const auto& [name, file] : cases)
        EXPECT_EQ(AppDelegate::pretestECGFileName(QString::fromUtf8(name), 500.0f).toStdString(), file);
}

TEST_F(MenuBarTest, ExportsTheRestingECGOfTheOpenTest)
{
    // Three stages follow: no test, a test without a resting ECG, and a test with one. The first
    // two return an empty path and each gives its own alert.
    EXPECT_TRUE(delegate.exportPretestECGs().isEmpty());
    EXPECT_EQ(visibleAlert(), AppDelegate::kNoTest);
    closeTopLevels();

    // The last name carries path separators, to try the cleaning of names on a real export and not
    // just on the name function.
    Patient* patient = readyPatient(QStringLiteral("../../Keller"));
    ViewController& main = *delegate.viewController();
    main.newSchemeActionWithPatient(patient);
    QTest::mouseClick(main.startControlView()->startButton(), Qt::LeftButton);
    ASSERT_NE(main.currentTest(), nullptr);
    EXPECT_TRUE(delegate.exportPretestECGs().isEmpty());
    EXPECT_EQ(visibleAlert(), AppDelegate::kNoRestingECG);

    giveRestingECG(*main.currentTest());
    const QString path = delegate.exportPretestECGs();
    ASSERT_FALSE(path.isEmpty());
    // The folder is checked apart from the file name: the slashes in the patient's name must not
    // lead out of the Documents folder.
    EXPECT_EQ(QFileInfo(path).absolutePath(), QFileInfo(docs.path()).absoluteFilePath());
    EXPECT_EQ(QFileInfo(path).fileName(), QStringLiteral("pretest_ECGs_Anna_.._.._Keller_withRate500.plist"));
    const QVariantList leads = PropertyList::readFile(path).toList();
    ASSERT_EQ(leads.size(), 12);
    // The file is compared with what the test holds after setECG(), with lead 3 as the sample: its
    // length and its last value.
    const EcgBatch stored = *main.currentTest()->staticECG()->ecgsArray();
    EXPECT_EQ(leads[3].toList().size(), qsizetype(stored[3].size()));
    EXPECT_EQ(leads[3].toList().last().toInt(), stored[3].back());
}

// The export goes where the user picks; a file the user already has there is never replaced, and
// the export then stays in the Documents folder, the user told so.
TEST_F(MenuBarTest, TheRestingECGGoesWhereTheUserPicksAndNoFileThereIsReplaced)
{
    Patient* patient = readyPatient();
    ViewController& main = *delegate.viewController();
    main.newSchemeActionWithPatient(patient);
    QTest::mouseClick(main.startControlView()->startButton(), Qt::LeftButton);
    ASSERT_NE(main.currentTest(), nullptr);
    giveRestingECG(*main.currentTest());
    // Where the export is first written; whether a file remains here afterwards tells a move from
    // a refused one.
    const QString exported = docs.filePath(AppDelegate::pretestECGFileName(patient->name(), 500.0f));
    QTemporaryDir chosen;
    // The launch's own warning is not the export's to tell.
    ASSERT_TRUE(waitUntil([] { return visibleAlert() == AppDelegate::kPrinterMessage; })) << visibleAlert().toStdString();
    closeAlerts();
    // The free target goes first: its move empties the Documents folder of the export, so a file
    // found there in the second round was left by that round.
    for (const bool taken : {false, true}) {
        SCOPED_TRACE(taken ? "a file of the user's there" : "nothing there");
        const QString target = chosen.filePath(taken ? QStringLiteral("kept.plist") : QStringLiteral("moved.plist"));
        // The inner scope closes the file, and so flushes it, before the export meets it.
        if (taken) {
            QFile users(target);
            ASSERT_TRUE(users.open(QIODevice::WriteOnly) && users.write("the user's own") > 0);
        }
        delegate.action(Command::ExportPretestECG)->trigger();
        auto* picker = waitForVisible<QFileDialog>();
        ASSERT_NE(picker, nullptr) << "no place was asked for";

        // The signal is emitted by hand, so the dialog's own overwrite question never comes in and
        // the program's handling of a taken name is what gets tested.
        emit picker->fileSelected(target);
        picker->close();

        // The move, and any alert, once the dialog has gone.
        const QStringList told = closeAlerts();
        // A free name means the export has left the Documents folder; a taken one means it is
        // still there.
        EXPECT_EQ(QFile::exists(exported), taken);
        if (taken) {
            ASSERT_EQ(told.size(), 1) << told.join(u'\n').toStdString();
            for (const QString& part : {QDir::toNativeSeparators(target), QStringLiteral("a file of that name is already there")})
                EXPECT_TRUE(told.first().contains(part)) << "missing \"" << part.toStdString() << "\" in: "
                                                         << told.first().toStdString();
        } else {
            EXPECT_TRUE(told.isEmpty()) << told.join(u'\n').toStdString();
        }
        // Opened in both rounds, so a missing target fails here before its content is judged.
        QFile there(target);
        ASSERT_TRUE(there.open(QIODevice::ReadOnly));
        if (taken) {
            EXPECT_EQ(there.readAll(), "the user's own") << "the user's file was replaced";
        } else {
            EXPECT_EQ(PropertyList::readFile(target).toList().size(), 12) << "the resting ECG did not arrive whole";
        }
    }
}

} // namespace test
} // namespace corvana
