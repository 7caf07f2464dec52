// The launched program ending a test: while the recording is kept, off the main thread with the
// screen answering, the screen says so, End does not end the test twice (the note says why) and
// the window does not close; once it is kept the review opens and the note is gone. The pictures
// are the screen while it saves, before and after End is pressed, at each window width.
#include "app/monitor/UILeftView.h"
#include "app/shell/SavingNote.h"

#include "tests/app/shell/DemoTestRunFixture.h"

#include <QMainWindow>

namespace corvana {
namespace test {
namespace {

class SavingTheTest : public DemoTestRun, public ::testing::WithParamInterface<int>
{
protected:
    SavingTheTest() : DemoTestRun(GetParam()) {}

    // What the screen answered while it saved.
    struct WhileSaving
    {
        bool noteShown = false;
        bool closed = true;
        int64_t afterEnd = -1;
        bool toldOnTheNote = false;
    };

    // Presses End and tries to close the window as soon as the saving starts.
    WhileSaving tryToEndAndClose()
    {
        WhileSaving seen;
        const QMetaObject::Connection saving =
            QObject::connect(&main->state(), &MainScreenState::stateChanged, main, [&](qint64 entered) {
                if (entered != MainScreenState::kSaving)
                    return;
                seen.noteShown = main->savingNote()->isVisible();
                saveScreenshot(main, QStringLiteral("saving_the_test_%1").arg(GetParam()));
                click(main->live().left().endButton());
                seen.afterEnd = state();
                seen.toldOnTheNote = main->savingNote()->text().contains(MainScreenState::kPressWhileSavingText);
                saveScreenshot(main, QStringLiteral("saving_the_test_end_pressed_%1").arg(GetParam()));
                seen.closed = delegate.window()->close();
            });
        EXPECT_TRUE(driver->endTest(kWaitMs)) << "the review opens";
        QObject::disconnect(saving);
        return seen;
    }
};

TEST_P(SavingTheTest, TheScreenSaysSoAndNeitherEndNorClosingCutsItShort)
{
    ASSERT_NO_FATAL_FAILURE(readyToRun());
    // Only End ends the exercise here, never the protocol's clock.
    main->currentTest()->myLevels().first()->duration = float(kOpenStageSeconds);
    ASSERT_TRUE(driver->startExercise());
    ASSERT_TRUE(waitUntil([&] { return recordedSeconds() >= 2; }, kWaitMs)) << "the exercise records";
    StressTest* test = main->currentTest();

    const WhileSaving seen = tryToEndAndClose();
    EXPECT_TRUE(seen.noteShown);
    EXPECT_EQ(main->savingNote()->text(), SavingNote::kText);
    EXPECT_EQ(seen.afterEnd, MainScreenState::kSaving) << "End waits for the saving";
    EXPECT_TRUE(seen.toldOnTheNote) << "End pressed meanwhile is told why nothing happens";
    EXPECT_FALSE(seen.closed) << "the window closed while the test was saved";
    EXPECT_TRUE(delegate.window()->isVisible());

    EXPECT_EQ(state(), MainScreenState::kReview);
    EXPECT_EQ(main->currentTest(), test);
    EXPECT_FALSE(main->savingNote()->isVisible()) << "the note outlived the saving";
    const QRect note = main->savingNote()->geometry();
    EXPECT_TRUE(main->rect().contains(note)) << "the note lies on the screen";
    EXPECT_GE(note.width(), main->savingNote()->sizeHint().width()) << "the note's text is not cut";
}

INSTANTIATE_TEST_SUITE_P(Widths, SavingTheTest, ::testing::Values(1366, 1920, 2560));

} // namespace
} // namespace test
} // namespace corvana
