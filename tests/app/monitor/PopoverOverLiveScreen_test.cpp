// The mark pop-over and its Symptom pull-down on the real main screen of a running test, pressed
// through the window system as a user presses them: the pull-down closes on Escape and on a
// press outside it, and neither it nor the pop-over keeps hold, End or STOP from working. After
// each close the screen itself (a window system's, under xcb) no longer shows what closed.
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

#include <QApplication>
#include <QGuiApplication>
#include <QMessageBox>
#include <QScreen>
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

// The demo's blood-pressure monitor fails one reading in ten, and its alert holds the screen
// until the user answers it: answered first, as a user would.
void answerAlerts()
{
    for (QWidget* w : QApplication::topLevelWidgets()) {
        auto* box = qobject_cast<QMessageBox*>(w);
        if (box && box->isVisible() && !box->buttons().isEmpty())
            QTest::mouseClick(box->buttons().first(), Qt::LeftButton);
    }
}

void userClick(QWidget* widget)
{
    ASSERT_NE(widget, nullptr);
    answerAlerts();
    ASSERT_TRUE(widget->isVisible() && widget->isEnabled()) << widget->metaObject()->className();
    QTest::mouseClick(widget->window()->windowHandle(), Qt::LeftButton, {}, centreInWindow(widget));
}

void userDoubleClick(QWidget* widget)
{
    ASSERT_NE(widget, nullptr);
    answerAlerts();
    QTest::mouseDClick(widget->window()->windowHandle(), Qt::LeftButton, {}, centreInWindow(widget));
}

// What a closing window left on the screen: its picture and where it stood.
struct Shown
{
    QImage picture;
    QRect onScreen;
};

Shown shownOf(QWidget* window)
{
    return {window->grab().toImage().convertToFormat(QImage::Format_RGB32), window->geometry()};
}

// Ink is what the window drew on its white: text, borders, icons.
bool isInk(QRgb pixel)
{
    return qGray(pixel) < 160;
}

bool isOneColour(const QImage& image)
{
    const QRgb first = image.pixel(0, 0);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != first)
                return false;
    return true;
}

// The share of the window's ink that the screen still shows in place, pixel for pixel. Once
// the windows beneath have painted the area again it is near 0; a ghost keeps it near 1, and so
// does an area left unpainted.
double inkStillOnScreen(const Shown& shown)
{
    const QRect& r = shown.onScreen;
    const QImage screen =
        QGuiApplication::primaryScreen()->grabWindow(0, r.x(), r.y(), r.width(), r.height()).toImage().convertToFormat(
            QImage::Format_RGB32);
    if (screen.isNull())
        return 0; // the platform shows no window there: nothing is painted at all
    // One colour all over is the window system's fill of an area no window has painted yet.
    if (isOneColour(screen))
        return 1;
    int ink = 0;
    int kept = 0;
    for (int y = 0; y < std::min(shown.picture.height(), screen.height()); ++y) {
        for (int x = 0; x < std::min(shown.picture.width(), screen.width()); ++x) {
            const QRgb pixel = shown.picture.pixel(x, y);
            if (!isInk(pixel))
                continue;
            ++ink;
            kept += screen.pixel(x, y) == pixel ? 1 : 0;
        }
    }
    return ink > 0 ? double(kept) / ink : 0;
}

constexpr double kGhostShare = 0.25;

// Waits for the screen to lose the closed window's picture; fails with the share still shown.
void expectNoGhost(const Shown& shown, const char* what, int timeoutMs)
{
    double share = 1;
    const bool gone = waitUntil(
        [&] {
            share = inkStillOnScreen(shown);
            return share < kGhostShare;
        },
        timeoutMs);
    EXPECT_TRUE(gone) << what << " still painted on the screen, or nothing painted there since: " << int(share * 100)
                      << "% of its ink in place";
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
        // At the start of the exercise the left panel may still be laid out anew under a loaded
        // machine, and a press aimed at the button's old place misses it: press again then.
        for (int attempt = 0; attempt < 3; ++attempt) {
            userClick(main->live().left().addEventButton());
            if (auto* mark = waitForVisible<UIManualEventViewController>(kWaitMs / 3))
                return mark;
        }
        return nullptr;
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
    StressTest* test = main->currentTest();
    ASSERT_NE(test, nullptr);
    // The short protocol would end the test while a loaded machine still presses through it:
    // the first stage lasts until the ending pressed.
    test->myLevels().first()->duration = float(kOpenStageSeconds);
    ASSERT_TRUE(driver->startExercise());
    ASSERT_TRUE(waitUntil([&] { return recordedSeconds() >= 1; }, kWaitMs));
    const qsizetype marks = test->myManualevents().size();

    UIManualEventViewController* mark = openMark();
    ASSERT_NE(mark, nullptr) << "the mark pop-over; alert: " << visibleAlert().toStdString();
    QPointer<UIManualEventViewController> firstMark = mark;
    UIStandardSelectViewController* list = openList(mark);
    ASSERT_NE(list, nullptr) << "the Symptom list";
    Shown shownList = shownOf(list);
    QTest::keyClick(list->windowHandle(), Qt::Key_Escape);
    ASSERT_TRUE(listClosed()) << "Escape left the list open";
    EXPECT_TRUE(mark->isVisible()) << "Escape in the list closes the list only";
    expectNoGhost(shownList, "the list closed by Escape", kWaitMs);

    list = openList(mark);
    ASSERT_NE(list, nullptr);
    shownList = shownOf(list);
    userClick(mark->noteTextView());
    ASSERT_TRUE(listClosed()) << "a press outside the list left it open";
    EXPECT_TRUE(mark->isVisible());
    expectNoGhost(shownList, "the list closed by a press outside it", kWaitMs);

    // Hold, pressed once over the open list, holds; the unsaved mark goes with its pop-over.
    list = openList(mark);
    ASSERT_NE(list, nullptr);
    shownList = shownOf(list);
    const Shown shownMark = shownOf(mark);
    StandardStateButton* hold = main->live().top().frozenButton();
    userClick(hold);
    EXPECT_TRUE(waitUntil([&] { return hold->isSelected(); }, kWaitMs)) << "hold did nothing";
    EXPECT_TRUE(listClosed());
    EXPECT_TRUE(waitUntil([&] { return firstMark.isNull() || !firstMark->isVisible(); }, kWaitMs));
    EXPECT_EQ(test->myManualevents().size(), marks);
    expectNoGhost(shownList, "the list closed by hold", kWaitMs);
    expectNoGhost(shownMark, "the pop-over closed by hold", kWaitMs);
    userClick(hold);
    ASSERT_TRUE(waitUntil([&] { return !hold->isSelected(); }, kWaitMs));

    mark = openMark();
    ASSERT_NE(mark, nullptr);
    QPointer<UIManualEventViewController> secondMark = mark;
    list = openList(mark);
    ASSERT_NE(list, nullptr);
    shownList = shownOf(list);
    const Shown shownSecondMark = shownOf(mark);
    GetParam().press(*main);
    ASSERT_TRUE(waitUntil([&] { return state() == MainScreenState::kReview; }, kWaitMs))
        << GetParam().name << " did nothing; state " << state();
    EXPECT_TRUE(listClosed());
    EXPECT_TRUE(secondMark.isNull() || !secondMark->isVisible());
    EXPECT_EQ(visible<UIManualEventViewController>(), nullptr);
    expectNoGhost(shownList, "the list closed by the ending", kWaitMs);
    expectNoGhost(shownSecondMark, "the pop-over closed by the ending", kWaitMs);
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
