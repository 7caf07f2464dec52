// The program as launched, on the demo ECG: a patient picked from the patient list, a short
// protocol picked in the title band, and a whole test run by the screen's own buttons at the
// demo's real-time pace, from the resting ECG through two stages and recovery to the review.
#include "app/control/LiveTestController.h"
#include "app/monitor/UIBPTextField.h"
#include "app/monitor/UIBottomView.h"
#include "app/stview/STPanelViews.h"
#include "app/stview/UISTMainSingleLeadView.h"
#include "app/stview/UISTMainView.h"
#include "ecgtools/review/UIECGReView.h"
#include "app/monitor/UILeftView.h"
#include "app/monitor/UIMainProgressView.h"
#include "app/patients/PatientCell.h"
#include "app/patients/UIPatientCollectionView.h"
#include "app/patients/UIPatientListViewController.h"
#include "app/records/StressTest.h"
#include "app/records/StaticLevel.h"
#include "app/records/StaticSTResult.h"
#include "app/records/StressTestLevel.h"
#include "app/resting/StaticECGConfirmViewController.h"
#include "app/shell/AppDelegate.h"
#include "app/shell/LiveScreen.h"
#include "app/shell/UIProtocolButton.h"
#include "app/shell/UIProtocolListTableViewController.h"
#include "app/shell/UIStartControlButton.h"
#include "app/shell/UIStartControlButtonWithSelector.h"
#include "app/shell/UIStartControlView.h"
#include "ecgtools/controls/StandardStateButton.h"
#include "tests/app/shell/DemoTestRunFixture.h"
#include "tools/demo-run/DemoDriver.h"

#include <QAction>
#include <QMessageBox>
#include <QPushButton>
#include <QLabel>
#include <QListWidget>
#include <QTest>

#include <atomic>

namespace corvana {
namespace test {

namespace {

using Command = AppDelegate::Command;

// The first stage holds the test's looks at it (a picture, a typed pressure) on a loaded machine,
// whose late record step may count several seconds at once; it still runs out by itself.
constexpr int kFirstStageSeconds = 15;

} // namespace

TEST_F(DemoTestRun, ATestRunsFromTheButtonsToTheReview)
{
    ASSERT_TRUE(delegate.startDemo());
    ASSERT_TRUE(waitUntil([&] { return batches.load() >= 30; }, kWaitMs)) << "the demo ECG reaches the intake";
    closeTopLevels();
    saveScreenshot(main, QStringLiteral("run_home"));

    Patient* patient = readyPatient();
    ASSERT_TRUE(patient->save());
    ASSERT_TRUE(driver->prepareTestFor(patient, kWaitMs));
    EXPECT_FALSE(UIPatientListViewController::defaultPatientViewController().isVisible())
        << "the list closes once the test is prepared";
    EXPECT_EQ(main->live().left().currentPatient(), patient);

    ASSERT_TRUE(driver->pickProtocol(kShort));
    UIStartControlView* row = main->startControlView();
    ASSERT_NE(row, nullptr);
    ASSERT_TRUE(driver->startResting());
    EXPECT_EQ(main->currentTest()->name(), kShort);

    // The posture button opens once the resting ECG is long enough; the heart rate shows by then.
    ASSERT_TRUE(waitUntil([&] { return row->staticButton()->isEnabled(); }, kLongWaitMs));
    EXPECT_NE(row->staticButton()->progress(), QStringLiteral("00:00"));
    EXPECT_TRUE(waitUntil([&] { return main->live().left().heartValueLabel()->text().toInt() > 0; }, kWaitMs));
    saveScreenshot(main, QStringLiteral("run_resting"));
    // The resting ECG's confirm screen; its Continue makes the resting ST reference.
    StaticECGConfirmViewController* confirm = driver->finishResting(kLongWaitMs, kWaitMs);
    ASSERT_NE(confirm, nullptr);
    EXPECT_EQ(state(), MainScreenState::kPhaseFinished);
    EXPECT_EQ(confirm->level(), main->currentTest()->staticECG());
    saveScreenshot(confirm, QStringLiteral("run_resting_confirm"));
    ASSERT_TRUE(driver->confirmResting(confirm, kWaitMs));
    EXPECT_NE(main->currentTest()->staticECG()->stresult(), nullptr) << "the resting ST reference";
    main->currentTest()->myLevels().first()->duration = float(kFirstStageSeconds);
    ASSERT_TRUE(driver->startExercise());
    ASSERT_TRUE(waitUntil([&] { return recordedSeconds() >= 3; }, kWaitMs)) << "the exercise records";
    ASSERT_NE(currentStage(), nullptr);
    EXPECT_EQ(currentStage()->name(), QStringLiteral("Stress 1"));
    saveScreenshot(main, QStringLiteral("run_stage"));
    // The template panel draws the resting and the current template of its lead.
    const UISTMainSingleLeadView::Drawing templates = main->live().stViews().mainView()->oneLeadView()->drawing();
    EXPECT_TRUE(templates.drawsRest);
    EXPECT_TRUE(templates.drawsCurrent);

    // A pressure typed in the left panel is one result on the bar and shows in the panel.
    UILeftView& left = main->live().left();
    const qsizetype results = main->live().bar().markers(ProgressMarker::Kind::BPResult).size();
    left.systolicField()->setText(QStringLiteral("150"));
    left.diastolicField()->setText(QStringLiteral("90"));
    QTest::keyClick(left.diastolicField(), Qt::Key_Return);
    EXPECT_EQ(main->live().bar().markers(ProgressMarker::Kind::BPResult).size(), results + 1);
    EXPECT_EQ(left.systolicLabel()->text(), QStringLiteral("150"));
    EXPECT_EQ(left.diastolicLabel()->text(), QStringLiteral("90"));

    ASSERT_NO_FATAL_FAILURE(holdInRecovery());
    const std::size_t atRecovery = recordedSeconds();
    ASSERT_TRUE(waitUntil([&] { return recordedSeconds() >= atRecovery + 2; }, kWaitMs));
    saveScreenshot(main, QStringLiteral("run_recovery"));

    StressTest* test = main->currentTest();
    ASSERT_TRUE(driver->endTest(kWaitMs));
    EXPECT_EQ(main->currentTest(), test);
    const std::vector<int16_t>& rates = main->live().bar().existHeartRatesArray();
    ASSERT_GE(rates.size(), std::size_t(kFirstStageSeconds + kStageSeconds));
    EXPECT_GT(rates.back(), 0) << "the demo's heart rate was recorded";
    const QList<StressTestLevel*> stages = test->myLevels();
    ASSERT_EQ(stages.size(), 3);
    EXPECT_EQ(stages[0]->duration_real(), float(kFirstStageSeconds)) << stages[0]->name().toStdString();
    EXPECT_EQ(stages[1]->duration_real(), float(kStageSeconds)) << stages[1]->name().toStdString();
    EXPECT_TRUE(stages[2]->isRecoveryLevel());
    EXPECT_GT(stages[2]->duration_real(), 0.0f);
    EXPECT_TRUE(delegate.action(Command::ShowStatic)->isEnabled());
    // The stored test opens at its first exercise second, its recorded ECG over the sweep.
    EXPECT_TRUE(waitUntil([&] { return !main->live().bottom().showingRecordingECGView(); }, kWaitMs));
    EXPECT_TRUE(waitUntil([&] { return !main->live().bottom().ecgReView()->tracePath().isEmpty(); }, kWaitMs));
    saveScreenshot(main, QStringLiteral("run_review"));

    // A re-test replays the stored recordings into a new test, opened when asked.
    main->retest(test);
    QPushButton* openNow = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible()) {
                for (QAbstractButton* button : box->buttons()) {
                    if (button->text() == QStringLiteral("Open Now!"))
                        openNow = qobject_cast<QPushButton*>(button);
                }
            }
        }
        return openNow != nullptr;
    }, kWaitMs)) << visibleAlert().toStdString();
    QTest::mouseClick(openNow, Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return main->currentTest() && main->currentTest() != test; }, kWaitMs));
    EXPECT_EQ(state(), MainScreenState::kReview);
    EXPECT_EQ(main->currentTest()->patient(), patient);
}

// What each state of the test offers, on the left panel, the title band and the menu.
TEST_F(DemoTestRun, EachStateEnablesItsControls)
{
    struct Case
    {
        void (MainScreenState::*enter)();
        int64_t state;
        bool protocol, bp, addEvent, report, end, home, patientsMenu;
    };
    const Case cases[] = {
        {&MainScreenState::systemInitOrHomeState, MainScreenState::kHome, true, false, false, false, false, false,
         true},
        {&MainScreenState::systemNewStressWaitingStartState, MainScreenState::kPrepared, true, false, false, false,
         false, true, true},
        {&MainScreenState::systemStartPressedState, MainScreenState::kResting, false, true, false, false, true, false,
         false},
        // The report button is hidden while the exercise records.
        {&MainScreenState::systemRunButtonPressedState, MainScreenState::kExercise, false, true, true, true, true,
         false, false},
        {&MainScreenState::systemReviewStressState, MainScreenState::kReview, false, false, true, true, false, true,
         true},
    };
    UILeftView& left = main->live().left();
    for (const Case& c : cases) {
        (main->state().*c.enter)();
        ASSERT_EQ(state(), c.state);
        EXPECT_EQ(main->protocolSelectButton()->isEnabled(), c.protocol) << c.state;
        EXPECT_EQ(left.requestBPButton()->isEnabled(), c.bp) << c.state;
        EXPECT_EQ(left.addEventButton()->isEnabled(), c.addEvent) << c.state;
        EXPECT_EQ(left.reportButton()->isEnabled(), c.report) << c.state;
        EXPECT_EQ(left.endButton()->isEnabled(), c.end) << c.state;
        EXPECT_EQ(left.homeButton()->isEnabled(), c.home) << c.state;
        EXPECT_EQ(delegate.action(Command::Patients)->isEnabled(), c.patientsMenu) << c.state;
    }
}

} // namespace test
} // namespace corvana


namespace corvana {
namespace test {

// The layout button steps 3x4 → 6x2 → 12x1 → 3x4 and keeps each choice.
TEST_F(DemoTestRun, TheLayoutButtonCyclesTheSweepsLayouts)
{
    constexpr int k12x1 = 1;
    constexpr int k6x2 = 2;
    constexpr int k3x4 = 3;
    settings().store().setValue(QStringLiteral("realtime_laststyle"), k3x4);
    StandardStateButton* button = main->live().left().ECGStyleButton();
    for (const int expected : {k6x2, k12x1, k3x4}) {
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_EQ(settings().store().value(QStringLiteral("realtime_laststyle")).toInt(), expected);
    }
}

} // namespace test
} // namespace corvana
