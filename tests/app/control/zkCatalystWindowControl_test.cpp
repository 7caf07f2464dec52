/*
 * Checks that controlEnable(false) locks the application's windows and controlEnable(true) frees
 * them again. The fixture shows two plain top-level windows, so that a lock reaching just one of
 * them is noticed. The tests look at button flags, size limits and the answer to a close event,
 * and open dialogs and pop-ups under the lock, which have to stay closable.
 */
#include "app/control/zkCatalystWindowControl.h"

#include "tests/support/QtApp.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QMessageBox>
#include <QWidget>

#include <memory>

#include <gtest/gtest.h>

namespace corvana {
namespace {

constexpr Qt::WindowFlags kButtons =
    Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint;

class WindowLock : public ::testing::Test
{
protected:
    void SetUp() override
    {
        test::qtApp();
        mainWindow = std::make_unique<QWidget>();
        secondWindow = std::make_unique<QWidget>();
        mainWindow->resize(800, 600);
        mainWindow->setMinimumSize(400, 300);
        mainWindow->show();
        secondWindow->resize(300, 200);
        secondWindow->show();
    }
    // The lock is set through static calls and would outlast the fixture, so the next test could
    // start locked. TearDown runs before the windows are destroyed, so they still exist when they
    // are unlocked.
    void TearDown() override { zkCatalystWindowControl::controlEnable(true); }

    static bool closes(QWidget& window)
    {
        // A new event counts as accepted until a handler ignores it. Sending it directly leaves
        // even an accepting window visible, since the hiding is done by QWidget::close.
        QCloseEvent event;
        QCoreApplication::sendEvent(&window, &event);
        return event.isAccepted();
    }

    std::unique_ptr<QWidget> mainWindow;
    std::unique_ptr<QWidget> secondWindow;

};

TEST_F(WindowLock, LockedWindowsKeepTheirSizeAndIgnoreClose)
{
    for (int times = 0; times < 2; ++times)
        zkCatalystWindowControl::controlEnable(false);
    for (QWidget* window : {mainWindow.get(), secondWindow.get()}) {
        EXPECT_EQ(window->windowFlags() & kButtons, Qt::WindowFlags()) << "every window, not only the main one";
        EXPECT_EQ(window->minimumSize(), window->maximumSize());
        EXPECT_TRUE(window->isVisible());
        EXPECT_FALSE(closes(*window));
    }
    EXPECT_EQ(mainWindow->size(), QSize(800, 600));
}

TEST_F(WindowLock, DialogsOpenedDuringATestStillClose)
{
    zkCatalystWindowControl::controlEnable(false);
    QMessageBox box(QMessageBox::Warning, "Corvana", "BP request failed.", QMessageBox::Ok, mainWindow.get());
    box.show();
    box.accept();
    EXPECT_FALSE(box.isVisible());
}

// The pop-overs of event marks and the pull-down lists in them close on their own buttons
// while the windows are locked.
TEST_F(WindowLock, PopUpsOpenedDuringATestStillClose)
{
    zkCatalystWindowControl::controlEnable(false);
    for (const Qt::WindowFlags kind : {Qt::WindowFlags(Qt::Popup), Qt::Tool | Qt::FramelessWindowHint}) {
        QWidget popUp(nullptr, kind);
        popUp.resize(200, 100);
        popUp.show();
        EXPECT_TRUE(popUp.close()) << int(kind);
        EXPECT_FALSE(popUp.isVisible()) << int(kind);
    }
    EXPECT_FALSE(mainWindow->close());
    EXPECT_TRUE(mainWindow->isVisible());
}

TEST_F(WindowLock, UnlockingGivesBackCloseAndTheFormerLimits)
{
    zkCatalystWindowControl::controlEnable(false);
    // At the second lock the limits in force are already the fixed 800 x 600. Taking those for the
    // former ones would lose the 400 x 300 minimum on unlocking.
    zkCatalystWindowControl::controlEnable(false);
    zkCatalystWindowControl::controlEnable(true);
    EXPECT_EQ(mainWindow->windowFlags() & kButtons, kButtons);
    EXPECT_EQ(mainWindow->minimumSize(), QSize(400, 300));
    EXPECT_EQ(mainWindow->maximumSize(), QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
    EXPECT_TRUE(mainWindow->isVisible());
    EXPECT_TRUE(closes(*secondWindow));
    EXPECT_FALSE(zkCatalystWindowControl::locked());
}

} // namespace
} // namespace corvana
