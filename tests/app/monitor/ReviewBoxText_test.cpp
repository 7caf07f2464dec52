// The box beside the review cursor while the running test is reviewed, on the program's own main
// screen at the widths of 1366x768, 1920x1080 and 2560x1440 screens: wherever the clinician
// taps the recorded part of the bar, from its first second to its last, the time and every value
// of the box are painted whole, inside the box and inside what the bar shows. The elapsed-time
// tag above the bar keeps clear of the hold button and the load panel beside it, and a tap on
// those controls reaches them and shows over the figure above the bar wherever it stands.
#include "app/control/ManualLoadPanel.h"
#include "app/monitor/ProgressIndicators.h"
#include "app/monitor/UIDurationView.h"
#include "app/monitor/UIECGReviewControllerView.h"
#include "app/monitor/UIECGReviewIndecateView.h"
#include "app/monitor/UILevelCellView.h"
#include "app/monitor/UIMainProgressView.h"
#include "app/monitor/UIReviewIndecateDetailView.h"
#include "app/monitor/UISportImageView.h"
#include "app/monitor/UITopView.h"
#include "app/monitor/ViewLook.h"
#include "app/records/StressTest.h"
#include "app/records/StressTestLevel.h"
#include "app/shell/LiveScreen.h"
#include "ecgtools/controls/StandardStateButton.h"
#include "tests/app/shell/DemoTestRunFixture.h"

#include <QAbstractButton>
#include <QLabel>
#include <QTest>

namespace corvana::test {

namespace {

// `rect` of `widget` in `top`'s coordinates, cut by every parent up to `top`.
QRect shownIn(const QWidget* widget, const QRect& rect, const QWidget* top)
{
    QRect shown(widget->mapTo(top, rect.topLeft()), rect.size());
    for (const QWidget* w = widget; w && w != top; w = w->parentWidget()) {
        shown &= QRect(w->mapTo(top, QPoint()), w->size());
        if (!w->mask().isEmpty())
            shown &= QRect(w->mapTo(top, w->mask().boundingRect().topLeft()), w->mask().boundingRect().size());
    }
    return shown;
}

std::string describe(const QRect& r)
{
    return QStringLiteral("(%1,%2 %3x%4)").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()).toStdString();
}

class ReviewBoxText : public DemoTestRun, public ::testing::WithParamInterface<int>
{
protected:
    ReviewBoxText() : DemoTestRun(GetParam()) {}

    UITopView& top() const { return main->live().top(); }
    UIMainProgressView& bar() const { return main->live().bar(); }
    UIECGReviewControllerView* review() const { return bar().findChild<UIECGReviewControllerView*>(); }

    // Every text of the box whole in its label, in the box and on show.
    void expectBoxLaidOut(const QString& step)
    {
        saveScreenshot(&top(), QStringLiteral("review_box_%1_%2").arg(GetParam()).arg(step));
        const UIReviewIndecateDetailView* box = review()->ecgTimeIndecateView()->detailView();
        ASSERT_TRUE(box->isVisible()) << step.toStdString();
        const QRect boxShown = shownIn(box, box->rect(), &top());
        for (const QLabel* label : box->findChildren<QLabel*>()) {
            if (label->text().isEmpty())
                continue;
            const QRect text = paintedTextRect(label);
            const QRect whole(label->mapTo(&top(), text.topLeft()), text.size());
            const std::string what = step.toStdString() + ": \"" + label->text().toStdString() + "\" at " + describe(whole);
            EXPECT_TRUE(label->rect().contains(text)) << what << " is cut by its label " << describe(label->geometry());
            EXPECT_TRUE(boxShown.contains(whole)) << what << " is cut; the box shows " << describe(boxShown);
            EXPECT_EQ(shownIn(label, text, &top()), whole) << what << " is cut on the bar";
        }
    }

    // The tag, its painted time, and every control of the top panel's right end that shows: the
    // hold button and each part of the load panel of the test's device.
    void expectTagClearOfControls(const std::string& step)
    {
        saveScreenshot(&top(), QStringLiteral("elapsed_tag_%1_%2").arg(GetParam()).arg(QString::fromStdString(step)));
        const UIDurationView* tag = bar().indicators().durationView();
        ASSERT_NE(tag, nullptr) << step;
        ASSERT_EQ(viewAlpha(tag), 1) << step << ": the tag shows while the review is open";
        const QRect frame(tag->mapTo(&top(), QPoint()), tag->size());
        const QLabel* time = tag->textLabel();
        const QRect text = paintedTextRect(time);
        const QRect painted(time->mapTo(&top(), text.topLeft()), text.size());
        const QWidget* figure = bar().indicators().sportImageView();
        ASSERT_NE(figure, nullptr) << step;
        ASSERT_EQ(figure->parentWidget(), &top()) << step;
        std::vector<const QWidget*> controls{top().frozenButton()};
        for (ManualLoadPanel* panel : top().findChildren<ManualLoadPanel*>()) {
            if (viewAlpha(panel) == 0)
                continue;
            for (const QWidget* part : panel->findChildren<QWidget*>())
                if (part->isVisibleTo(panel))
                    controls.push_back(part);
        }
        ASSERT_GT(controls.size(), 1u) << step << ": a load panel shows";
        for (const QWidget* control : controls) {
            const QRect rect(control->mapTo(&top(), QPoint()), control->size());
            const auto* label = qobject_cast<const QLabel*>(control);
            const std::string name = (label ? "\"" + label->text().toStdString() + "\"" : control->metaObject()->className())
                                     + " " + describe(rect);
            EXPECT_FALSE(frame.intersects(rect)) << step << ": the tag " << describe(frame) << " covers " << name;
            EXPECT_FALSE(painted.intersects(rect)) << step << ": \"" << time->text().toStdString() << "\" "
                                                   << describe(painted) << " covers " << name;
            const QWidget* inPanel = control;
            while (inPanel->parentWidget() != &top())
                inPanel = inPanel->parentWidget();
            EXPECT_GT(top().children().indexOf(inPanel), top().children().indexOf(figure))
                << step << ": " << name << " draws beneath the figure";
            if (!qobject_cast<const QAbstractButton*>(control))
                continue;
            const QWidget* tapped = top().childAt(rect.center());
            EXPECT_TRUE(tapped == control || control->isAncestorOf(tapped))
                << step << ": a tap on " << name << " reaches " << (tapped ? tapped->metaObject()->className() : "nothing");
        }
    }

    void runIntoHeldRecovery()
    {
        ASSERT_NO_FATAL_FAILURE(readyToRun());
        ASSERT_TRUE(driver->startExercise());
        ASSERT_NO_FATAL_FAILURE(holdInRecovery());
    }

    // A tap on the recorded part of the bar at `second`; the exercise begins with the first
    // stage's block.
    void tapAt(float second)
    {
        UIECGReviewControllerView* window = review();
        const qreal exerciseX = bar().stageBlocks().first()->mapTo(&bar(), QPoint()).x();
        const QPoint at(qRound(exerciseX + second * window->widthPerSecond()), window->height() / 2);
        QTest::mouseClick(window, Qt::LeftButton, {}, window->mapFrom(&bar(), at));
    }
};

} // namespace

TEST_P(ReviewBoxText, TimeAndValuesStayWholeWhereverTheCursorStands)
{
    ASSERT_NO_FATAL_FAILURE(runIntoHeldRecovery());
    const std::size_t atRecovery = recordedSeconds();
    ASSERT_TRUE(waitUntil([&] { return recordedSeconds() >= atRecovery + 3; }, kWaitMs));

    // The first tap lands on a stage's block and opens the review; later ones move it.
    const QList<UILevelCellView*> blocks = bar().stageBlocks();
    ASSERT_FALSE(blocks.isEmpty());
    QTest::mouseClick(blocks.first(), Qt::LeftButton, {}, QPoint(2, blocks.first()->height() / 2));
    ASSERT_TRUE(waitUntil([&] { return review() && review()->isReviewing(); }, kWaitMs)) << "the review opens";
    const float last = float(recordedSeconds()) - 1.5f;
    for (const float second : {1.0f, last / 2, last - 3, last}) {
        tapAt(second);
        expectBoxLaidOut(QStringLiteral("s%1").arg(qRound(second)));
    }
}

// The tag rides just left of the newest second; in recovery that second lies under the top
// panel's controls, for the ergometer the demo drives and for a treadmill's wider panel alike.
TEST_P(ReviewBoxText, ElapsedTimeTagKeepsClearOfTheLoadControls)
{
    ASSERT_NO_FATAL_FAILURE(runIntoHeldRecovery());
    const QList<UILevelCellView*> blocks = bar().stageBlocks();
    ASSERT_FALSE(blocks.isEmpty());
    QTest::mouseClick(blocks.first(), Qt::LeftButton, {}, QPoint(2, blocks.first()->height() / 2));
    ASSERT_TRUE(waitUntil([&] { return review() && review()->isReviewing(); }, kWaitMs)) << "the review opens";

    const struct
    {
        int64_t device;
        const char* name;
    } devices[] = {{2, "ergometer"}, {1, "treadmill"}};
    for (const auto& device : devices) {
        bar().currentStressTest()->device_Type = device.device;
        // Laid out anew for the device, which lets go of the hold.
        top().stressIntoRunningStage();
        ASSERT_NO_FATAL_FAILURE(hold()) << device.name;
        // The tag moves with the next recorded second.
        const std::size_t now = recordedSeconds();
        ASSERT_TRUE(waitUntil([&] { return recordedSeconds() >= now + 2; }, kWaitMs))
            << device.name << ": no second recorded; state " << state();
        expectTagClearOfControls(device.name);
    }
}

INSTANTIATE_TEST_SUITE_P(WindowWidths, ReviewBoxText, ::testing::Values(1366, 1920, 2560));

} // namespace corvana::test
