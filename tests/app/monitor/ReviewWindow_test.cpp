/*
 * Checks the review window over the bar of a finished test: which span it reports for a second,
 * where its band, cursor dots and value box stand, and when a press on its cover ends the review.
 * The fixture adds a phase and records before showing the test, then installs handlers that
 * collect the reported spans, exercise and phase apart. The tests mostly drive the window through
 * showAtSecond, then compare those spans and the widgets' geometry with the bar's scale. The
 * host's state decides whether the test counts as running, so the tests that depend on it set it
 * before opening the review.
 */
#include "app/monitor/UIECGReviewControllerView.h"
#include "app/monitor/UIECGReviewIndecateView.h"
#include "app/monitor/UIReviewIndecateDetailView.h"
#include "app/monitor/UIStaticLevelCellView.h"
#include "app/records/NSSpeedObject.h"
#include "ecgtools/controls/UIStandardArrowLabel.h"
#include "tests/app/monitor/EventTestSupport.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

#include <gtest/gtest.h>

namespace corvana {
namespace {

// The defaulted comparison is exact, which suits the whole-second spans expected here. PrintTo has
// to stay in the same namespace, where the test library finds it by argument-dependent lookup and
// prints a failure as "0 to 10".
struct Span
{
    float from;
    float to;
    bool operator==(const Span&) const = default;
};

void PrintTo(const Span& span, std::ostream* out)
{
    *out << span.from << " to " << span.to;
}

// The finished test with a 30-s deep-breathing phase after the resting one; windows of 10 s.
class ReviewWindow : public test::EventScreen
{
protected:
    // The phase must be attached before showTest(), since breathingBlock() looks for the block
    // built from it. The cast yields null if the bar holds another kind of review window, and the
    // ASSERT then ends the test before the pointer is used.
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(EventScreen::SetUp());
        StaticLevel* breathing = Patient::createStaticLevel();
        breathing->duration = 30.0f;
        test->deepbreathing = breathing;
        test->save();
        record(true);
        showTest();
        bar->setReview_duration(10.0f);
        window = dynamic_cast<UIECGReviewControllerView*>(bar->reviewWindow());
        ASSERT_NE(window, nullptr);
        bar->setShow_review_handler([this](float from, float to) { shown.push_back({from, to}); });
        bar->setShow_staticECG_review_handler(
            [this](UIStaticLevelCellView*, float from, float to) { shownInPhase.push_back({from, to}); });
        bar->setClose_review_handler([this] { ++closed; });
    }
    // value(1) returns null instead of failing when there is no second block. showAtSecond() takes
    // null to mean the exercise recording, so a missing block would show up as an empty
    // shownInPhase.
    UIStaticLevelCellView* breathingBlock() const { return bar->pretestBlocks().value(1); }
    // Delivered straight to the widget and handled before the call returns, so whatever lies on
    // top of it plays no part and results can be checked at once.
    static void press(QWidget* widget)
    {
        QMouseEvent event(QEvent::MouseButtonPress, QPointF(2, 2), widget->mapToGlobal(QPointF(2, 2)), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(widget, &event);
    }

    UIECGReviewControllerView* window = nullptr;
    std::vector<Span> shown;
    std::vector<Span> shownInPhase;
    int closed = 0;
};

TEST_F(ReviewWindow, ShowsTheSpanAroundTheSecondWithinWhatIsRecorded)
{
    ASSERT_EQ(files.existStressDuration(), 30.0f);
    // The span is 5 s to either side of the second, then fitted. Second 2 would give -3 to 7 and
    // is shifted to 0 to 10; second 29 would give 24 to 34 and is cut at 29, the last of 30
    // seconds counted from 0. A phase ends at its full duration instead, so second 28 gives 23 to
    // 30.
    const struct
    {
        float second;
        bool inPhase;
        Span span;
    } cases[] = {
        {2, false, {0, 10}},   // keeps its length near the start
        {15, false, {10, 20}},
        {29, false, {24, 29}}, // shorter at the last recorded second
        {45, false, {29, 29}}, // past the recording: never a span running backwards
        {5, true, {0, 10}},
        {28, true, {23, 30}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.second << (c.inPhase ? " in the phase" : ""));
        shown.clear();
        shownInPhase.clear();
        window->showAtSecond(c.second, c.inPhase ? breathingBlock() : nullptr);
        const std::vector<Span>& reported = c.inPhase ? shownInPhase : shown;
        ASSERT_EQ(reported.size(), 1u);
        EXPECT_EQ(reported.front(), c.span);
        EXPECT_EQ(window->showingECGFromSeconds(), c.span.from);
        EXPECT_EQ(window->showingECGToSeconds(), c.span.to);
        // The band spans the window on the bar's time axis.
        const float w = bar->widthPerSecond();
        // Seconds in a phase count from the left edge of its own block, those of the exercise from
        // zeroSecondX().
        const qreal left = c.inPhase ? breathingBlock()->x() : bar->zeroSecondX();
        const QRect band = window->ecgTimeIndecateView()->geometry();
        EXPECT_NEAR(band.x(), left + c.span.from * w, 1.0);
        EXPECT_NEAR(band.width(), (c.span.to - c.span.from) * w, 1.0);
    }
    EXPECT_EQ(window->durationLabel()->text(), "30.0 sec");
}

// A window asked for before a whole second was recorded reported a span from 0 to -1.
TEST_F(ReviewWindow, NothingIsShownBeforeTheFirstRecordedSecond)
{
    // The last recorded second is the count less one, which is -1 for an empty recording, so no
    // valid span exists and the handler must not be called.
    files.reStart();
    ASSERT_EQ(files.existStressDuration(), 0.0f);
    window->showAtSecond(3.0f, nullptr);
    EXPECT_TRUE(shown.empty());
}

TEST_F(ReviewWindow, CoverEndsTheReviewOnlyWhileTheTestRuns)
{
    const struct
    {
        int64_t state;
        int closes;
    } cases[] = {{test::NotingHost::kReviewState, 0}, {test::NotingHost::kExerciseState, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.state);
        closed = 0;
        host.state = c.state;
        window->showAtSecond(10.0f, nullptr);
        // The second press finds the review already ended in the exercise state and must not
        // report another close.
        press(window->cancelReviewView());
        press(window->cancelReviewView());
        EXPECT_EQ(closed, c.closes);
        EXPECT_EQ(window->isReviewing(), c.closes == 0);
    }
}

TEST_F(ReviewWindow, DraggedBandStopsAtTheCoverAndAtTheStart)
{
    host.state = test::NotingHost::kExerciseState;
    window->showAtSecond(15.0f, nullptr);
    // Two seconds of the bar in whole pixels. Forty such steps go far past the 30 recorded
    // seconds, so the band has to be held at its limit, and the way back covers the same distance
    // one pixel at a time.
    const int step = int(bar->widthPerSecond() * 2);
    for (int i = 0; i < 40; ++i)
        window->panBy(float(step));
    EXPECT_LE(window->ecgTimeIndecateView()->geometry().right() + 1, window->cancelReviewView()->x());
    EXPECT_EQ(window->showingECGToSeconds(), 29.0f);
    // Point by point, as a pointer moves.
    for (int i = 0; i < 40 * step; ++i)
        window->panBy(-1.0f);
    EXPECT_GE(window->ecgTimeIndecateView()->x(), int(bar->zeroSecondX()));
    // The start may be off by what one pixel is worth in seconds, since the band was moved in
    // whole pixels.
    EXPECT_NEAR(window->showingECGFromSeconds(), 0.0f, 1.0f / bar->widthPerSecond());
}

TEST_F(ReviewWindow, LoadLabelStandsAtTheCursorsMETsDotInReview)
{
    window->showAtSecond(10.0f, nullptr);
    UIStandardArrowLabel* label = bar->metArrowLabel();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->textLabel()->text(), "2.7km/h 10.0%");
    // The optional is dereferenced unchecked, which relies on showAtSecond() above having opened
    // the review.
    const ProgressReviewWindow::ReviewedSecond reviewed = *window->reviewedSecond();
    EXPECT_EQ(reviewed.second, 10.0f);
    // The label ends 17 design points, scaled, to the left of the dot; right() is inclusive, hence
    // the + 1.
    EXPECT_NEAR(label->geometry().right() + 1, reviewed.metCentre.x() - 17 * bar->scale(), 1.5);
    EXPECT_NEAR(label->geometry().center().y(), reviewed.metCentre.y(), 1.5);
}

TEST_F(ReviewWindow, CursorDotsAndBoxFollowTheFilesItReads)
{
    window->showAtSecond(10.0f, nullptr);
    UIECGReviewIndecateView* cursor = window->ecgTimeIndecateView();
    const float h = float(cursor->height());
    // The exercise files: the dots on the recorded values, no box.
    EXPECT_EQ(cursor->type(), ProgressReviewWindow::kFinishedTest);
    // y grows downwards, so a value stands its amount times the pixels per unit above the bottom
    // edge h. The SpO2 axis starts at 50 there: 97 lies 47 units up, and a missing value, taken as
    // 0, falls 50 units below the edge, as checked further down.
    EXPECT_FLOAT_EQ(float(cursor->currentHRCenter().y()), h - 100 * bar->scales().hr1Pix);
    EXPECT_FLOAT_EQ(float(cursor->currentSpO2Center().y()), h - 47 * bar->scales().spO21Pix);
    EXPECT_FALSE(cursor->detailView()->isVisible());
    // The working files are gone once the recording was finished: nothing to read.
    cursor->setType(ProgressReviewWindow::kExercise);
    cursor->setNeedsDisplay();
    EXPECT_TRUE(cursor->detailView()->isVisible());
    EXPECT_NEAR(cursor->detailView()->x(), cursor->geometry().right() + 1 + 12.5, 1.0);
    EXPECT_NEAR(cursor->detailView()->y(), 61, 1.0);
    EXPECT_FLOAT_EQ(float(cursor->currentHRCenter().y()), h);
    EXPECT_FLOAT_EQ(float(cursor->currentSpO2Center().y()), h + 50 * bar->scales().spO21Pix);
    EXPECT_EQ(cursor->detailView()->hrValueLabel()->text(), "-");
    EXPECT_EQ(cursor->detailView()->speedLabel()->text(), "Speed");
    // The last pressure at or before the second: 150/90 at second 8.
    EXPECT_EQ(cursor->detailView()->bpValueLabel()->text(), "150/90");
}

TEST(ReviewCursorBox, ValueTexts)
{
    // Seconds are cut, not rounded: 125.7 is 2 min 5 s. A count of 0 stands for no value and reads
    // "-".
    EXPECT_EQ(UIReviewIndecateDetailView::timeText(125.7f), "02:05");
    EXPECT_EQ(UIReviewIndecateDetailView::timeText(0.0f), "00:00");
    EXPECT_EQ(UIReviewIndecateDetailView::countText(0), "-");
    EXPECT_EQ(UIReviewIndecateDetailView::countText(97), "97");
    EXPECT_EQ(UIReviewIndecateDetailView::pressureText(nullptr), "--/--");
    // Here -1 fills the pair of values a device does not deliver. A grade of 0 reads "-" just like
    // a missing one, and with no load at all the treadmill's names are used.
    const struct
    {
        std::optional<NSSpeedObject> load;
        QStringList texts;
    } cases[] = {
        {NSSpeedObject(-1.0f, -1.0f, 75.0f, 60.0f), {"Power", "75", "Rpm", "60"}},
        {NSSpeedObject(2.7f, 10.0f, -1.0f, -1.0f), {"Speed", "2.70", "Grade", "10.00"}},
        {NSSpeedObject(2.7f, 0.0f, -1.0f, -1.0f), {"Speed", "2.70", "Grade", "-"}},
        {std::nullopt, {"Speed", "-", "Grade", "-"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(UIReviewIndecateDetailView::loadTexts(c.load), c.texts);
}

TEST_F(ReviewWindow, PressureOfTheBoxIsTruncated)
{
    result->systolic = 141.6f;
    result->diastolic = 89.9f;
    // Rounding would give 142/90.
    EXPECT_EQ(UIReviewIndecateDetailView::pressureText(result), "141/89");
}

TEST_F(ReviewWindow, LooksRightOverTheBar)
{
    host.state = test::NotingHost::kExerciseState;
    window->showAtSecond(12.0f, nullptr);
    // The box is hidden for the finished-test kind, so the cursor is switched to the running one
    // to get it into the picture.
    window->ecgTimeIndecateView()->setType(ProgressReviewWindow::kExercise);
    window->ecgTimeIndecateView()->setNeedsDisplay();
    bar->resize(bar->width(), 600);
    EXPECT_TRUE(test::saveArtefact(bar->grab().toImage(), QStringLiteral("review-window")));
}

} // namespace
} // namespace corvana
