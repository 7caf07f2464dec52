/*
 * Works the main screen with synthetic clicks and keys, and takes the outcome from the screen's
 * own state instead of assuming that a click worked. Steps the program finishes later poll with
 * waitUntil, which keeps the event loop turning; presses on the start row and stage jumps must
 * have taken effect when the click returns. The calls follow the course of a test: prepare, pick a
 * protocol, rest, confirm, optional phases, exercise, end. No progress is stored here between
 * calls.
 */
#include "tools/demo-run/DemoDriver.h"

#include "app/control/MainScreenState.h"
#include "app/monitor/UIBPTextField.h"
#include "app/monitor/UILevelCellView.h"
#include "app/monitor/UILeftView.h"
#include "app/monitor/UIMainProgressView.h"
#include "app/patients/PatientCell.h"
#include "app/patients/UIPatientCollectionView.h"
#include "app/patients/UIPatientListViewController.h"
#include "app/records/NSStressTestDataManager.h"
#include "app/records/StressTest.h"
#include "app/records/StressTestLevel.h"
#include "app/resting/StaticECGConfirmViewController.h"
#include "app/shell/AppDelegate.h"
#include "app/shell/HeldPressNote.h"
#include "app/shell/LiveScreen.h"
#include "app/shell/UIProtocolButton.h"
#include "app/shell/UIProtocolListTableViewController.h"
#include "app/shell/UIStartControlButton.h"
#include "app/shell/UIStartControlButtonWithSelector.h"
#include "app/shell/UIStartControlView.h"
#include "app/shell/ViewController.h"
#include "ecgtools/controls/StandardStateButton.h"
#include "tests/support/HandPress.h"
#include "tests/support/QtApp.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QListWidget>
#include <QTest>

#include <algorithm>

namespace corvana {

using test::waitUntil;

// The main screen is dereferenced here, so the program must be launched first, and it must outlive
// the driver.
DemoDriver::DemoDriver(AppDelegate& program) : program_(program), main_(*program.viewController()) {}

int64_t DemoDriver::state() const
{
    return main_.state().currentState();
}

// Null until the screen has a test.
StressTestLevel* DemoDriver::currentStage() const
{
    return main_.currentTest() ? main_.currentTest()->currentLevel() : nullptr;
}

std::size_t DemoDriver::recordedSeconds() const
{
    return main_.live().bar().existHeartRatesArray().size();
}

bool DemoDriver::prepareTestFor(const Patient* patient, int timeoutMs)
{
    program_.action(AppDelegate::Command::Patients)->trigger();
    PatientCell* cell = nullptr;
    // The condition also stores the tile it finds, so cell is set whenever the wait succeeds.
    const bool shown = waitUntil([&] { return (cell = patientCell(patient)) != nullptr; }, timeoutMs);
    if (!shown)
        return false;
    QTest::mouseClick(cell->addButton(), Qt::LeftButton);
    return waitUntil([&] { return state() == MainScreenState::kPrepared; }, timeoutMs);
}

bool DemoDriver::pickProtocol(const QString& name)
{
    QTest::mouseClick(main_.protocolSelectButton(), Qt::LeftButton);
    UIProtocolListTableViewController* list = main_.protocolSelectButton()->list();
    if (!list)
        return false;
    const auto found = list->tableView()->findItems(name, Qt::MatchExactly);
    // No match means an unknown protocol; several would leave the choice open, so both are
    // refused.
    if (found.size() != 1)
        return false;
    // A list item is no widget of its own: the click goes to the viewport, at the middle of the
    // item's rectangle.
    QTest::mouseClick(list->tableView()->viewport(), Qt::LeftButton, {},
                      list->tableView()->visualItemRect(found.first()).center());
    return main_.protocolSelectButton()->title() == name;
}

bool DemoDriver::startResting()
{
    UIStartControlView* row = main_.startControlView();
    if (!row)
        return false;
    QTest::mouseClick(row->startButton(), Qt::LeftButton);
    return state() == MainScreenState::kResting && main_.currentTest();
}

StaticECGConfirmViewController* DemoDriver::finishResting(int restingTimeoutMs, int timeoutMs)
{
    UIStartControlView* row = main_.startControlView();
    // Opening the button depends on recorded resting time, so it has a timeout apart from the one
    // for the confirm screen.
    if (!row || !waitUntil([&] { return row->staticButton()->isEnabled(); }, restingTimeoutMs))
        return nullptr;
    QTest::mouseClick(row->staticButton(), Qt::LeftButton);
    StaticECGConfirmViewController* confirm = nullptr;
    waitUntil([&] {
        confirm = main_.findChild<StaticECGConfirmViewController*>();
        return confirm && confirm->isVisible();
    }, timeoutMs);
    // The wait's answer is not used; visibility is asked again because a timeout can leave confirm
    // pointing at a screen that is not shown.
    return confirm && confirm->isVisible() ? confirm : nullptr;
}

bool DemoDriver::confirmResting(StaticECGConfirmViewController* confirm, int timeoutMs)
{
    QTest::mouseClick(confirm->closeButton(), Qt::LeftButton);
    // Done when the screen is no longer a child of the main screen, not merely hidden; the caller
    // must not use the confirm pointer after that.
    return waitUntil([&] { return !main_.findChild<StaticECGConfirmViewController*>(); }, timeoutMs);
}

// The button comes as a pointer to its getter, so deep breathing, warm-up and exercise share one
// check. The state is compared straight after the click, without a wait.
bool DemoDriver::pressOnStartRow(UIStartControlButton* (UIStartControlView::*button)() const, int64_t entered)
{
    UIStartControlView* row = main_.startControlView();
    if (!row || !(row->*button)()->isEnabled())
        return false;
    QTest::mouseClick((row->*button)(), Qt::LeftButton);
    return state() == entered;
}

bool DemoDriver::startDeepBreathing()
{
    return pressOnStartRow(&UIStartControlView::deepButton, MainScreenState::kDeepBreathing);
}

bool DemoDriver::startWarmUp()
{
    return pressOnStartRow(&UIStartControlView::warmupButton, MainScreenState::kWarmUp);
}

// Read from the shared recording manager, while recordedSeconds() counts the progress bar's heart
// rates.
std::size_t DemoDriver::phaseSeconds() const
{
    return std::size_t(NSStressTestDataManager::shared().existStressDuration());
}

bool DemoDriver::canRun() const
{
    UIStartControlView* row = main_.startControlView();
    return row && row->runButton()->isEnabled();
}

bool DemoDriver::startExercise()
{
    return pressOnStartRow(&UIStartControlView::runButton, MainScreenState::kExercise);
}

// Tiles are matched by pointer, so the caller must pass the very Patient object the list holds.
// Null while the list is hidden lets prepareTestFor() keep polling.
PatientCell* DemoDriver::patientCell(const Patient* patient)
{
    UIPatientListViewController& list = UIPatientListViewController::defaultPatientViewController();
    if (!list.isVisible())
        return nullptr;
    for (PatientCell* each : list.collectionView()->cells()) {
        if (each->patient() == patient)
            return each;
    }
    return nullptr;
}

// A null stage presses nothing and gives false. The answer is the stage now running, so it is also
// true when that stage was already current.
bool DemoDriver::jumpTo(const StressTestLevel* stage)
{
    for (UILevelCellView* block : main_.live().bar().stageBlocks()) {
        if (stage && block->sLevel() == stage) {
            QTest::mouseDClick(block, Qt::LeftButton);
            break;
        }
    }
    return stage && currentStage() == stage;
}

// Any recovery stage counts as success, not just the first. Without a test, jumpTo() gets null and
// the result is false.
bool DemoDriver::jumpToRecovery()
{
    StressTest* test = main_.currentTest();
    jumpTo(test ? test->firstRecoveryLevel() : nullptr);
    return currentStage() && currentStage()->isRecoveryLevel();
}

bool DemoDriver::endTest(int timeoutMs)
{
    QTest::mouseClick(main_.live().left().endButton(), Qt::LeftButton);
    // A completion that could not keep the recording leaves the test for a later start, at home.
    waitUntil([&] { return state() == MainScreenState::kReview || state() == MainScreenState::kHome; }, timeoutMs);
    // Home also ends the wait, so a recording that could not be kept is reported at once instead
    // of after the timeout.
    return state() == MainScreenState::kReview;
}

bool DemoDriver::endTestTwice(int apartMs, int timeoutMs, SecondPress& second)
{
    QWidget* window = main_.window();
    const QWidget* end = main_.live().left().endButton();
    // Taken before the first press, in window coordinates, because End may have gone or moved by
    // the second.
    const QPoint spot = end->mapTo(window, end->rect().center());
    // Overwritten at each state change until the wait ends, so it holds the moment of the latest
    // one; 0 means that none came.
    quint64 enteredMs = 0;
    const QMetaObject::Connection entered = QObject::connect(
        &main_.state(), &MainScreenState::stateChanged, &main_, [&enteredMs] { enteredMs = test::handNowMs(); });
    const quint64 firstMs = test::handNowMs();
    test::clickAt(window, spot, firstMs);
    // A completion that could not keep the recording leaves the test for a later start, at home.
    waitUntil([&] { return state() == MainScreenState::kReview || state() == MainScreenState::kHome; }, timeoutMs);
    // The handler writes to a local variable, so it must be gone before this method returns.
    QObject::disconnect(entered);
    const bool reviewed = state() == MainScreenState::kReview;
    // The hand presses again at its moment, or as the screen has moved on when that came later;
    // a program that gets to the press late is told when the hand made it.
    const quint64 secondMs = std::max(firstMs + quint64(apartMs), enteredMs);
    waitUntil([&] { return test::handNowMs() >= secondMs; }, apartMs + timeoutMs);
    // Whatever stands there now takes the press, as under a hand.
    QWidget* there = window->childAt(spot);
    // Filled in before the click, since the press itself can change the state, the control or the
    // alert.
    second = {nameOf(there), state(), qint64(secondMs - firstMs), enteredMs ? qint64(secondMs - enteredMs) : 0, {},
              QApplication::activeModalWidget() != nullptr};
    test::clickAt(window, spot, secondMs);
    // Looked up after the click, as the note is the screen's answer to it.
    const HeldPressNote* note = main_.findChild<HeldPressNote*>();
    if (note && note->isVisible())
        second.told = note->text();
    return reviewed;
}

QString DemoDriver::nameOf(const QWidget* control) const
{
    const UILeftView& left = main_.live().left();
    if (!control)
        return QStringLiteral("nothing");
    // childAt() returns the innermost widget, which can be a part inside the button, so ancestors
    // count too.
    const auto within = [control](const QWidget* button) { return control == button || button->isAncestorOf(control); };
    if (within(left.endButton()))
        return QStringLiteral("end-button");
    if (within(left.reportButton()))
        return QStringLiteral("report-button");
    return QString::fromLatin1(control->metaObject()->className());
}

void DemoDriver::typeReading(int systolic, int diastolic)
{
    UILeftView& left = main_.live().left();
    left.systolicField()->setText(QString::number(systolic));
    // The keys and Return go to the diastolic field, so the systolic value has to be in place
    // before them.
    QTest::keyClicks(left.diastolicField(), QString::number(diastolic));
    QTest::keyClick(left.diastolicField(), Qt::Key_Return);
}

} // namespace corvana
