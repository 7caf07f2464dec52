/*
 * Drives the program's main window by its own buttons and checks what the clinician would then
 * see. The tests take the window from screen(), or from prepared() with a patient already chosen,
 * press a button, and read the outcome from state(), currentTest() and the panels of live(). The
 * states followed are home, prepared, resting and back to home, with review reached by opening a
 * stored test. Window width and stored settings are read while the window is built, so a test that
 * needs its own sets them before it first asks for the screen. Where a dialog, alert or signal may
 * take a moment to come or go, the check polls with waitUntil. The demo signal test builds its own
 * AppDelegate instead of using the fixture's window.
 */
#include "acquisition/sim/zkECGDemo.h"
#include "app/control/zkDeviceControllerView.h"
#include "app/settings/BundlePicture.h"
#include "ecgtools/realtime/UIECGRecordingView.h"
#include "app/monitor/UIMainProgressView.h"
#include "app/records/StressTestLevel.h"
#include "ecgtools/controls/StandardStateButton.h"
#include "app/control/StressTestStarter.h"
#include "app/control/UIDeviceCheckTableViewCell.h"
#include "app/control/UIStartDeviceCheckingViewController.h"
#include "ecgtools/controls/UIStandardButton.h"
#include "app/records/StressImportExportObject.h"
#include "app/records/StressTest.h"
#include "app/monitor/UIBottomRightView.h"
#include "app/monitor/UIBottomView.h"
#include "app/monitor/UIECGReviewControllerView.h"
#include "app/monitor/UILeftView.h"
#include "app/monitor/UITopView.h"
#include "app/patients/PatientsMainScreen.h"
#include "app/patients/UIPatientDetailViewController.h"
#include "app/patients/UIPatientListViewController.h"
#include "app/report/UIItemsSelectorViewController.h"
#include "app/shell/AppDelegate.h"
#include "app/shell/LiveScreen.h"
#include "app/shell/UIProtocolButton.h"
#include "app/shell/UIRampAutoAskViewController.h"
#include "app/shell/UIStartControlButton.h"
#include "app/shell/UIStartControlView.h"
#include "tests/app/shell/ShellFixture.h"

#include <QFile>
#include <QLabel>
#include <QMainWindow>
#include <QPushButton>
#include <QTest>

#include <atomic>

namespace corvana {
namespace test {

namespace {

class MainScreenTest : public ShellTest
{
protected:
    // Chooses the patient on the fixture's screen as a new test would. With the demo signal on,
    // the window is then in kPrepared and its Start button can be pressed; with the demo off it
    // stays at home behind the device check. Settings that a test changes must be written before
    // this call.
    ViewController& prepared(Patient* patient)
    {
        ViewController& main = screen();
        main.newSchemeActionWithPatient(patient);
        return main;
    }
};

} // namespace

TEST_F(MainScreenTest, PanelsTakeTheirPlacesOnTheCanvas)
{
    ViewController& main = screen();
    const float s = main.scale();
    // Turns a place on the design canvas into window pixels. Only the canvas values are scaled;
    // the title bar height is added afterwards in plain pixels. With a scale of 0.5, a canvas x of
    // 350 gives 175 and a y of 30 gives 15 plus the title bar. The rounding is left to toRect(),
    // so the window must round its rectangles the same way.
    const auto at = [s](qreal x, qreal y, qreal w, qreal h) {
        return QRectF(x * s, y * s + ViewController::kTitleBarHeight, w * s, h * s).toRect();
    };
    EXPECT_EQ(main.bottomHost()->geometry(), at(350, 1047, 3240, 1693));
    EXPECT_EQ(main.topHost()->geometry(), at(350, 30, 4737, 987));
    EXPECT_EQ(main.bottomRightHost()->geometry(), at(3620, 1047, 1470, 1693));
    // QRect's bottom() is the last row inside the rectangle, so the + 1 asks for the left column
    // to begin on the very next row, without gap or overlap. For the same reason the column's last
    // row is height() - 1.
    EXPECT_EQ(main.leftHost()->geometry().top(), main.titleImageView()->geometry().bottom() + 1);
    EXPECT_EQ(main.leftHost()->geometry().bottom(), main.height() - 1);

    LiveScreen& live = main.live();
    const std::pair<QWidget*, QWidget*> panels[] = {{&live.bottom(), main.bottomHost()},
                                                    {&live.top(), main.topHost()},
                                                    {&live.left(), main.leftHost()},
                                                    {&live.right(), main.bottomRightHost()}};
    // A child's geometry is given in its parent's coordinates, so being equal to host->rect()
    // means that the panel starts at 0,0 and fills its host exactly.
    for (const auto& [panel, host] : panels) {
        EXPECT_EQ(panel->parentWidget(), host);
        EXPECT_EQ(panel->geometry(), host->rect());
        EXPECT_TRUE(panel->isVisible());
    }
    // The fixed read-out is no reading: it never shows over the top panel.
    EXPECT_FALSE(main.heartMetsLabel()->isVisible());
}

// The hold button of the top panel: holding stops the stage's load schedule and lets the
// clinician set the load; releasing orders the stage's target again.
TEST_F(MainScreenTest, HoldButtonHoldsTheStageAndItsReleaseTakesUpTheStageTargetAgain)
{
    ViewController& main = prepared(readyPatient());
    QTest::mouseClick(main.startControlView()->startButton(), Qt::LeftButton);
    StressTest* test = main.currentTest();
    ASSERT_NE(test, nullptr);
    bool refresh = false;
    bool isNew = false;
    // A first heart rate is fed in before the current stage is asked for. The two flags only
    // receive results that this test does not look at.
    test->isCompletedAfterAppendHR(100, false, refresh, isNew);
    StressTestLevel* stage = test->currentLevel();
    ASSERT_NE(stage, nullptr);
    // The stage's targets differ from the loads ordered below (power 75 against 40, speed 4
    // against 3, grade 6 against 2), so the final schedule entry tells whether the release took up
    // the stage or merely the earlier order.
    stage->targetPower = 75.0f;
    stage->targetSpeed = 4.0f;
    stage->targetGrade = 6.0f;
    stage->targetDuration = 20.0f;
    UITopView& top = main.live().top();
    top.stressIntoRunningStage();
    zkDeviceControllerView& devices = main.devices();
    devices.letPower(40.0f, 30.0f);
    devices.letSpeed(3.0f, 2.0f, 30.0f);
    // Without a pending schedule here, the empty one expected after the hold would prove nothing.
    ASSERT_FALSE(devices.schedule().empty());

    QTest::mouseClick(top.frozenButton(), Qt::LeftButton);
    EXPECT_TRUE(main.live().bar().frozen());
    EXPECT_TRUE(main.live().progressFrozen());
    EXPECT_TRUE(devices.schedule().empty()) << "the clinician sets the load while held";

    QTest::mouseClick(top.frozenButton(), Qt::LeftButton);
    EXPECT_FALSE(main.live().bar().frozen());
    // The schedule leads up to its goal, so the last entry is the one that must carry the stage's
    // target. Checking for an empty list first keeps back() valid.
    const std::vector<zkDeviceTargetObject> resumed = devices.schedule();
    ASSERT_FALSE(resumed.empty());
    // A treadmill is loaded by speed and grade, the other devices by power, so only the targets
    // that matter to the test's device are compared.
    if (test->deviceType() == zkDeviceControllerView::kTreadmill) {
        EXPECT_FLOAT_EQ(resumed.back().targetSpeed, 4.0f);
        EXPECT_FLOAT_EQ(resumed.back().targetGrade, 6.0f);
    } else {
        EXPECT_FLOAT_EQ(resumed.back().targetPower, 75.0f);
    }
    // Ends the recording that the click on Start began, so the window does not go down in the
    // middle of a test.
    main.state().endButtonAction();
}

// From a chosen patient through Start to the resting ECG, by the buttons of the row.
TEST_F(MainScreenTest, StartBeginsTheRestingECGOfANewTest)
{
    ViewController& main = prepared(readyPatient());
    EXPECT_EQ(main.state().currentState(), MainScreenState::kPrepared);
    UIStartControlView* row = main.startControlView();
    ASSERT_NE(row, nullptr);
    EXPECT_TRUE(row->isVisible());
    EXPECT_TRUE(row->startButton()->isEnabled());
    EXPECT_TRUE(main.protocolSelectButton()->isEnabled());
    saveScreenshot(&main, QStringLiteral("main_prepared"));

    QTest::mouseClick(row->startButton(), Qt::LeftButton);
    EXPECT_EQ(main.state().currentState(), MainScreenState::kResting);
    ASSERT_NE(main.currentTest(), nullptr);
    EXPECT_EQ(main.currentTest()->name(), QStringLiteral("Bruce"));
    EXPECT_FALSE(main.protocolSelectButton()->isEnabled());
    EXPECT_TRUE(row->startButton()->completed());
    // Gives the row a running time to show in the picture; nothing is asserted on it.
    row->viewingDuration(8.2f, UIStartControlView::Static);
    saveScreenshot(&main, QStringLiteral("main_resting"));

    // Recording: the window refuses to close.
    EXPECT_TRUE(zkCatalystWindowControl::locked());
    // QWidget::close() returns false when the window turns the close event down, so the test can
    // go on using the same window.
    EXPECT_FALSE(main.close());

    main.state().endButtonAction();
    EXPECT_EQ(main.state().currentState(), MainScreenState::kHome);
    EXPECT_FALSE(row->isVisible());
    EXPECT_FALSE(zkCatalystWindowControl::locked());
}

// The parameter is the window width in pixels; everything else comes from MainScreenTest.
class HomeAfterReview : public MainScreenTest, public ::testing::WithParamInterface<int>
{
};

// A stored test opens under review with its cursor on the bar; Home clears the bar for the
// next protocol and leaves no cursor behind, at each window width.
TEST_P(HomeAfterReview, LeavesNoReviewCursorOnTheBar)
{
    // Must come before screen(), which builds the window at this width.
    screenWidth = GetParam();
    ViewController& main = screen();
    // The test is opened by its URI, so it has to be stored first.
    StressTest* test = newTest(readyPatient());
    ASSERT_TRUE(test->save());
    main.openStressTestWithURI(test->URI());
    ASSERT_EQ(main.state().currentState(), MainScreenState::kReview);
    auto* window = dynamic_cast<UIECGReviewControllerView*>(main.live().bar().reviewWindow());
    ASSERT_NE(window, nullptr);
    // The cursor must really have been there: otherwise the checks after Home, which expect it
    // gone, would pass without Home having done anything.
    ASSERT_TRUE(waitUntil([&] { return window->isReviewing() && window->isVisible(); }))
        << "the stored test opens with its review cursor";

    click(main.live().left().homeButton());
    ASSERT_EQ(main.state().currentState(), MainScreenState::kHome);
    EXPECT_FALSE(window->isReviewing());
    EXPECT_FALSE(window->isVisible()) << "the cursor of the reviewed test stays on the home screen's bar";
    EXPECT_FALSE(main.live().bar().protocolBlocks().isEmpty()) << "home shows the chosen protocol";
    saveScreenshot(&main, QStringLiteral("main_home_after_review_%1").arg(GetParam()));
}

INSTANTIATE_TEST_SUITE_P(Widths, HomeAfterReview, ::testing::Values(1366, 1920, 2560));

// A fresh install has no layout stored: the button shows the 3x4 layout the sweep draws, and
// its first press moves both on to 6x2.
TEST_F(MainScreenTest, OnAFreshInstallTheLayoutButtonShowsThe3x4LayoutAndStepsTo6x2)
{
    // The test rests on this key being absent. With a stored layout the sweep could start in
    // another style, and the first press would lead elsewhere.
    const QString key = QStringLiteral("realtime_laststyle");
    ASSERT_FALSE(settings().store().contains(key)) << "the default settings store no layout";
    UILeftView& left = screen().live().left();
    StandardStateButton* button = left.ECGStyleButton();
    // The expected picture is loaded at the button's own size, since images of different sizes
    // never compare equal.
    const auto picture = [button](const char* name) {
        return bundlePicture(UILeftView::kBundle, name, button->size());
    };
    // Style 3 is the 3x4 layout and style 2 is 6x2, so one press takes the number from 3 to 2 in
    // the sweep and in the store alike.
    EXPECT_EQ(screen().live().bottom().recordingECGView()->style(), 3);
    EXPECT_TRUE(button->backgroundImage(ControlState::Normal) == picture("3x4")) << "the button shows no layout";

    click(button);
    EXPECT_EQ(settings().store().value(key).toInt(), 2);
    EXPECT_EQ(screen().live().bottom().recordingECGView()->style(), 2);
    EXPECT_TRUE(button->backgroundImage(ControlState::Normal) == picture("6x2"));
}

TEST_F(MainScreenTest, StartWithAnIncompletePatientAlertsAndOffersStartAgain)
{
    Patient* patient = readyPatient();
    // A weight of zero is all that makes this otherwise complete patient unfit for a test.
    patient->weight = 0.0f;
    ViewController& main = prepared(patient);
    QTest::mouseClick(main.startControlView()->startButton(), Qt::LeftButton);
    EXPECT_EQ(main.state().currentState(), MainScreenState::kPrepared);
    EXPECT_EQ(main.currentTest(), nullptr);
    // The state stays at kPrepared and no test is made, so the clinician can correct the patient
    // and press Start again. The button may come back a little later, hence the wait.
    ASSERT_TRUE(waitUntil([&] { return main.startControlView()->startButton()->isEnabled(); }));
}

TEST_F(MainScreenTest, LongPressOnTheTitleBandOpensTheHiddenMenu)
{
    ViewController& main = screen();
    // Press and release are sent separately because the menu opens on a button held down. A
    // mouseClick would release at once and never last long enough.
    QTest::mousePress(main.titleImageView(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([] { return visibleAlert() == QStringLiteral("Which is your want?"); }));
    QTest::mouseRelease(main.titleImageView(), Qt::LeftButton);
    QMessageBox* menu = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible())
            menu = box;
    }
    ASSERT_NE(menu, nullptr);
    QStringList titles;
    for (QAbstractButton* button : menu->buttons())
        titles << button->text();
    // Sorted, so that the check covers which entries the menu has and not the order in which the
    // message box arranges its buttons.
    titles.sort();
    EXPECT_EQ(titles.join(u',').toStdString(), "Cancel,History,Import,Paitents,Settings,Tester");
    saveScreenshot(menu, QStringLiteral("hidden_menu"));
}

TEST_F(MainScreenTest, DemoSignalStreamsWhileTheSettingsAskForIt)
{
    // The demo source lives as long as the process, and a test run before this one leaves its
    // resting ECG paused as a finished test does; a launch finds it with only the resting ECG on.
    zkECGDemo& source = zkECGDemo::defaultECG();
    source.staticECG_continue();
    source.stressECG_pause();
    source.setDemoDisconnected(false);
    settings();
    AppDelegate delegate;
    QTemporaryDir noPrograms;
    delegate.launch(noPrograms.path(), kScreenWidth, &settings(), silentPrintPort());
    // Atomic, so that the count holds whichever thread the sink is called on.
    std::atomic<int> batches{0};
    // Only batches with a positive rate and samples in the first lead count, so empty deliveries
    // cannot satisfy the wait for three.
    delegate.setECGSink([&](const EcgBatch& batch, int rate, bool) {
        if (rate > 0 && !batch[0].empty())
            ++batches;
    });
    ASSERT_TRUE(delegate.startDemo());
    EXPECT_TRUE(waitUntil([&] { return batches.load() >= 3; }));
    // At home, before any patient, the demo's heart rate shows; no reserve without a patient.
    const UILeftView& left = delegate.viewController()->live().left();
    const QString demoRate = QString::number(zkECGDemo::defaultECG().staticHR());
    EXPECT_TRUE(waitUntil([&] { return left.heartValueLabel()->text() == demoRate; }))
        << left.heartValueLabel()->text().toStdString();
    EXPECT_EQ(left.hrrValueLabel()->text(), QStringLiteral("--"));
    // The sink refers to the local counter, which is declared after the delegate and so is
    // destroyed before it. The demo is therefore stopped while the counter still exists.
    delegate.stopDemo();
    closeTopLevels();
}

} // namespace test
} // namespace corvana

namespace corvana {
namespace test {

namespace {

// Gives the first message box on screen, or null if none is showing. Hidden boxes are passed over,
// as a closed one may still be among the top-level widgets.
QMessageBox* visibleBox()
{
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible())
            return box;
    }
    return nullptr;
}

// Clicks the button whose text matches the title exactly. If there is none, the failure is
// recorded but the test runs on, so the check after the call fails as well.
void press(QMessageBox* box, const QString& title)
{
    for (QAbstractButton* button : box->buttons()) {
        if (button->text() == title)
            return QTest::mouseClick(button, Qt::LeftButton);
    }
    ADD_FAILURE() << "no button " << title.toStdString();
}

} // namespace

// Start with the automatic ramp asks for its values first and makes the test from the answer.
TEST_F(MainScreenTest, StartWithTheRampAsksForItsValuesFirst)
{
    settings().store().setValue(QStringLiteral("device_last_type"), QStringLiteral("Ergometer"));
    settings().store().setValue(QStringLiteral("device_last_name"), QStringLiteral("ZKBicycle"));
    // The ramp's values are kept in QSettings and not in the store that holds the device choice
    // above; the duration is read back from there at the end.
    QSettings().setValue(StressTestStarter::kRampPowerKey, 120.0f);
    ViewController& main = prepared(readyPatient());
    // Start goes by the protocol named on this button, so the title has to be in place before the
    // click.
    main.protocolSelectButton()->setTitle(StressTestCreator::kRampAutoName);

    QTest::mouseClick(main.startControlView()->startButton(), Qt::LeftButton);
    ASSERT_TRUE(main.rampDialog());
    EXPECT_EQ(main.state().currentState(), MainScreenState::kPrepared);
    // Turning the dialog down makes no test and leaves Start enabled at once, which the second
    // round below depends on.
    main.rampDialog()->reject();
    EXPECT_TRUE(main.startControlView()->startButton()->isEnabled());

    QTest::mouseClick(main.startControlView()->startButton(), Qt::LeftButton);
    ASSERT_TRUE(main.rampDialog());
    QTest::mouseClick(main.rampDialog()->nextButton(), Qt::LeftButton);
    EXPECT_EQ(main.state().currentState(), MainScreenState::kResting);
    ASSERT_NE(main.currentTest(), nullptr);
    EXPECT_EQ(main.currentTest()->name(), StressTestCreator::kRampAutoName);
    // This test never writes the duration, and an absent key would read as 0, so 15 shows that
    // accepting the dialog stores its values.
    EXPECT_EQ(QSettings().value(StressTestStarter::kRampDurationKey).toInt(), 15);
}

TEST_F(MainScreenTest, AnImportedArchiveOpensOnlyWhenAsked)
{
    ViewController& main = screen();
    StressTest* test = newTest(readyPatient());
    ASSERT_TRUE(test->save());
    const QString archive = docs.filePath(QStringLiteral("test.trevan"));
    QString error;
    ASSERT_TRUE(StressImportExportObject::exportStressTest(*test, archive, &error)) << error.toStdString();

    // The call returns with its question still on screen, which is why the box can be looked up
    // and answered right after it.
    main.importAndAsk(archive);
    QMessageBox* question = visibleBox();
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(question->text(), QStringLiteral("Do you want to open it now?"));
    press(question, QStringLiteral("Open Now!"));
    ASSERT_TRUE(waitUntil([&] { return main.state().currentState() == MainScreenState::kReview; }));
    ASSERT_NE(main.currentTest(), nullptr);
    EXPECT_TRUE(main.currentTest()->URI().startsWith(QStringLiteral("/StressTest/p")));
    EXPECT_NE(main.currentTest()->URI(), test->URI()) << "the imported copy opens, not the original";

    const QString damaged = docs.filePath(QStringLiteral("damaged.trevan"));
    QFile file(damaged);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not an archive");
    file.close();
    // Clears what is still open, so that the box found next can only come from the damaged
    // archive.
    closeTopLevels();
    main.importAndAsk(damaged);
    ASSERT_NE(visibleBox(), nullptr);
    // The failed import must still tell the user something, but must not offer to open a test that
    // was never imported.
    EXPECT_NE(visibleBox()->text(), QStringLiteral("Do you want to open it now?"));
}

} // namespace test
} // namespace corvana

namespace corvana {
namespace test {

// The patient screens find the main screen, and the left panel's patient button opens the
// pop-over of the prepared test's patient.
TEST_F(MainScreenTest, PatientScreensReachTheMainScreen)
{
    Patient* patient = readyPatient();
    ASSERT_TRUE(patient->save());
    ViewController& main = prepared(patient);
    EXPECT_EQ(PatientsMainScreen::shared(), &main);
    EXPECT_EQ(UIPatientListViewController::defaultPatientViewController().delegate(), &main);
    EXPECT_EQ(main.live().left().currentPatient(), patient);

    // The patient button took the place of the add button as the test was prepared: a press at
    // once would be taken for one meant for that.
    UIPatientDetailViewController* detail = nullptr;
    // Each poll clicks again until the pop-over exists as a child of the main window, so early
    // presses that the button ignores do no harm. The result of the wait is not needed, because a
    // detail left null fails the assertion that follows.
    waitUntil([&] {
        QTest::mouseClick(main.live().left().patientButton(), Qt::LeftButton);
        return (detail = main.findChild<UIPatientDetailViewController*>()) != nullptr;
    }, kDefaultWaitMs);
    ASSERT_NE(detail, nullptr);
    EXPECT_TRUE(detail->isVisible());
    EXPECT_EQ(detail->patient(), patient);
    saveScreenshot(detail, QStringLiteral("patient_detail_from_main"));
    detail->close();

    QString picked;
    main.pickMedicalHistory(&main, QStringLiteral("Asthma"), [&picked](const QString& text) { picked = text; });
    bool selectorShown = false;
    // The selector is a window of its own, so it is looked for among the top-level widgets. One
    // visible selector is enough.
    for (QWidget* w : QApplication::topLevelWidgets())
        selectorShown = selectorShown || (qobject_cast<UIItemsSelectorViewController*>(w) && w->isVisible());
    EXPECT_TRUE(selectorShown);
}

} // namespace test
} // namespace corvana

namespace corvana {
namespace test {

// Without the demo signal a chosen patient waits for the device check: Cancel leaves the
// screen at home, Skip & Continue prepares the test.
TEST_F(MainScreenTest, WithoutTheDemoTheDeviceCheckComesFirst)
{
    // Has to be stored before prepared() builds the screen: with the demo signal on, the patient
    // would go straight to kPrepared and no device check would open.
    settings().store().setValue(QStringLiteral("DemoSignal"), false);
    settings().store().saveSettings();
    Patient* patient = readyPatient();
    ViewController& main = prepared(patient);
    ASSERT_NE(main.deviceCheck(), nullptr);
    EXPECT_TRUE(main.deviceCheck()->isVisible());
    EXPECT_EQ(main.state().currentState(), MainScreenState::kHome);
    // The row may not exist yet when the dialog appears, so null counts as not ready and the wait
    // goes on.
    EXPECT_TRUE(waitUntil([&] {
        const UIDeviceCheckTableViewCell* row = main.deviceCheck()->cell(DeviceCheck::ECGRow);
        return row && row->isVisible();
    }));
    saveScreenshot(main.deviceCheck(), QStringLiteral("device_check"));
    QTest::mouseClick(main.deviceCheck()->cancelButton(), Qt::LeftButton);
    // deviceCheck() turns null once the dialog is gone, which may be after the click returns.
    // Waiting for it also ensures that the check found in the second round is a new one.
    ASSERT_TRUE(waitUntil([&] { return !main.deviceCheck(); }));
    EXPECT_EQ(main.state().currentState(), MainScreenState::kHome);

    main.newSchemeActionWithPatient(patient);
    ASSERT_NE(main.deviceCheck(), nullptr);
    QTest::mouseClick(main.deviceCheck()->continueButton(), Qt::LeftButton);
    EXPECT_EQ(main.state().currentState(), MainScreenState::kPrepared);
    EXPECT_TRUE(waitUntil([&] { return !main.deviceCheck(); }));
}

} // namespace test
} // namespace corvana

namespace corvana {
namespace test {

// A click mutes the heart beat, the next one sounds it again; the choice is written to the
// settings file and the button shows it when the screen is built again.
TEST_F(MainScreenTest, TheMuteButtonTogglesTheBeatSoundAndKeepsIt)
{
    const QString file = docs.filePath(QString::fromLatin1(SettingsStore::kFileName));
    // Opens a new store on the file at every call, so the answer is what has reached the disk and
    // not what the running settings hold in memory.
    const auto storedMute = [&file] { return SettingsStore(file, {}).value(QStringLiteral("beat_sound")); };
    // A missing key would also read as false below, so its presence is checked on its own.
    ASSERT_TRUE(settings().store().contains(QStringLiteral("beat_sound"))) << "the default settings name it";
    EXPECT_FALSE(settings().store().value(QStringLiteral("beat_sound")).toBool());

    StandardStateButton* mute = screen().live().left().muteButton();
    EXPECT_FALSE(mute->isSelected());
    // Three clicks cover both directions and end on muted, the opposite of the default. The
    // rebuilt screen can then show a selected button only if it took the stored choice.
    for (const bool muted : {true, false, true}) {
        QTest::mouseClick(mute, Qt::LeftButton);
        EXPECT_EQ(mute->isSelected(), muted);
        EXPECT_EQ(storedMute().toBool(), muted);
    }

    // Drops the window, so the next screen() call builds a new one while the settings file stays
    // in place.
    screen_.reset();
    EXPECT_TRUE(screen().live().left().muteButton()->isSelected()) << "built from the kept choice";
}

} // namespace test
} // namespace corvana
