// The mark pop-over and its Symptom pull-down on the real main screen of a running test, pressed
// through the window system as a user presses them: the pull-down closes on Escape and on a
// press outside it, and neither it nor the pop-over keeps hold, End or STOP from working.
#include "app/control/DoubleTapButton.h"
#include "app/control/MainScreenState.h"
#include "app/control/UIErgometerControlView.h"
#include "app/monitor/UILeftView.h"
#include "app/monitor/UIManualEventViewController.h"
#include "app/monitor/UITopView.h"
#include "app/records/StressTest.h"
#include "app/shell/LiveScreen.h"
#include "ecgtools/controls/StandardStateButton.h"
#include "ecgtools/controls/UIStandardSelectButton.h"
#include "tests/app/shell/DemoTestRunFixture.h"

#include <QTest>
#include <QTextEdit>
#include <QWindow>

namespace corvana::test {

namespace {

// A press at the widget's centre delivered to its window, so that an open pull-down sees it
// first, as it does under a window system.
QPoint centreInWindow(QWidget* widget)
{
    return widget->mapTo(widget->window(), widget->rect().center());
}

void userClick(QWidget* widget)
{
    ASSERT_NE(widget, nullptr);
    ASSERT_TRUE(widget->isVisible() && widget->isEnabled()) << widget->metaObject()->className();
    QTest::mouseClick(widget->window()->windowHandle(), Qt::LeftButton, {}, centreInWindow(widget));
}

void userDoubleClick(QWidget* widget)
{
    ASSERT_NE(widget, nullptr);
    QTest::mouseDClick(widget->window()->windowHandle(), Qt::LeftButton, {}, centreInWindow(widget));
}

struct Ending
{
    const char* name;
    // Pressed with the pull-down open; the test ends in the review.
    std::function<void(ViewController&)> press;
};

void PrintTo(const Ending& ending, std::ostream* os)
{
    *os << ending.name;
}

class PopoverOverLiveScreen : public DemoTestRun, public ::testing::WithParamInterface<Ending>
{
protected:
    UIManualEventViewController* openMark()
    {
        userClick(main->live().left().addEventButton());
        return waitForVisible<UIManualEventViewController>(kWaitMs);
    }
    static UIStandardSelectViewController* openList(UIManualEventViewController* mark)
    {
        userClick(mark->selectButton());
        return waitForVisible<UIStandardSelectViewController>(kWaitMs);
    }
    static bool listClosed() { return waitUntil([] { return !visible<UIStandardSelectViewController>(); }, kWaitMs); }
};

TEST_P(PopoverOverLiveScreen, PullDownClosesAndNeverBlocksTheLiveScreen)
{
    ASSERT_NO_FATAL_FAILURE(readyToRun());
    ASSERT_TRUE(driver->startExercise());
    ASSERT_TRUE(waitUntil([&] { return recordedSeconds() >= 1; }, kWaitMs));
    StressTest* test = main->currentTest();
    const qsizetype marks = test->myManualevents().size();

    UIManualEventViewController* mark = openMark();
    ASSERT_NE(mark, nullptr) << "the mark pop-over; alert: " << visibleAlert().toStdString();
    QPointer<UIManualEventViewController> firstMark = mark;
    UIStandardSelectViewController* list = openList(mark);
    ASSERT_NE(list, nullptr) << "the Symptom list";
    QTest::keyClick(list->windowHandle(), Qt::Key_Escape);
    ASSERT_TRUE(listClosed()) << "Escape left the list open";
    EXPECT_TRUE(mark->isVisible()) << "Escape in the list closes the list only";

    ASSERT_NE(openList(mark), nullptr);
    userClick(mark->noteTextView());
    ASSERT_TRUE(listClosed()) << "a press outside the list left it open";
    EXPECT_TRUE(mark->isVisible());

    // Hold, pressed once over the open list, holds; the unsaved mark goes with its pop-over.
    ASSERT_NE(openList(mark), nullptr);
    StandardStateButton* hold = main->live().top().frozenButton();
    userClick(hold);
    EXPECT_TRUE(waitUntil([&] { return hold->isSelected(); }, kWaitMs)) << "hold did nothing";
    EXPECT_TRUE(listClosed());
    EXPECT_TRUE(waitUntil([&] { return firstMark.isNull() || !firstMark->isVisible(); }, kWaitMs));
    EXPECT_EQ(test->myManualevents().size(), marks);
    userClick(hold);
    ASSERT_TRUE(waitUntil([&] { return !hold->isSelected(); }, kWaitMs));

    mark = openMark();
    ASSERT_NE(mark, nullptr);
    QPointer<UIManualEventViewController> secondMark = mark;
    ASSERT_NE(openList(mark), nullptr);
    GetParam().press(*main);
    ASSERT_TRUE(waitUntil([&] { return state() == MainScreenState::kReview; }, kWaitMs))
        << GetParam().name << " did nothing; state " << state();
    EXPECT_TRUE(listClosed());
    EXPECT_TRUE(secondMark.isNull() || !secondMark->isVisible());
    EXPECT_EQ(visible<UIManualEventViewController>(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    LiveScreen, PopoverOverLiveScreen,
    ::testing::Values(Ending{"End", [](ViewController& main) { userClick(main.live().left().endButton()); }},
                      Ending{"STOP",
                             [](ViewController& main) {
                                 userDoubleClick(main.live().top().findChild<UIErgometerControlView*>()->stopButton());
                             }}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace

} // namespace corvana::test
