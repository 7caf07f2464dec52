/*
 * Drives a whole progress bar through a running test and checks what it builds and moves as
 * seconds arrive. Binding a test sets up the heart-rate marks; the load label, the figure and the
 * elapsed-time arrow come only with recorded seconds. Expected positions are taken from the same
 * curve calculation and axis as the bar's own data, so they follow the newest point. Going home or
 * unbinding the test takes the views made for the recording away again.
 */
#include "app/monitor/UICurrentHRView.h"
#include "app/monitor/UIDurationView.h"
#include "app/monitor/UIMaxHRView.h"
#include "app/monitor/UISportImageView.h"
#include "app/monitor/UITargetHRView.h"
#include "app/monitor/ViewLook.h"
#include "app/monitor/UILevelCellView.h"
#include "ecgtools/controls/UIStandardArrowLabel.h"
#include "tests/app/monitor/ProgressTestSupport.h"

#include <QLabel>
#include <QScopeGuard>

#include <gtest/gtest.h>

namespace corvana {
namespace {

class LiveBar : public test::ProgressBar
{
};

TEST_F(LiveBar, LoadLabelShowsTheDevicesLoadBesideTheNewestMETs)
{
    const struct
    {
        int64_t device;
        const char* text;
        int width;
    } cases[] = {{1, "5.4km/h 12.0%", 220}, {2, "150W", 106}};
    // Both devices share one bar, so each pass has to start and end without a label; the check
    // after gotoHome guards the next pass.
    for (const auto& c : cases) {
        test->device_Type = c.device;
        bar->setCurrentStressTest(test);
        EXPECT_EQ(bar->metArrowLabel(), nullptr);
        appendSeconds(10);
        UIStandardArrowLabel* label = bar->metArrowLabel();
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->textLabel()->text(), QString::fromLatin1(c.text));
        // The design width, wider where the text needs it.
        EXPECT_GE(label->width(), c.width);
        const QPointF newest = ProgressCurves::mets(bar->existMETsArray(), bar->curveAxis()).last;
        EXPECT_NEAR(label->geometry().right() + 1, newest.x() - 17, 1.0) << "its tip 17 points left of the point";
        // QRect::center() rounds down to a whole pixel; the half point makes up for that when the
        // height is even.
        EXPECT_NEAR(label->geometry().center().y() + 0.5, newest.y(), 1.0);
        bar->gotoHome();
        EXPECT_EQ(bar->metArrowLabel(), nullptr);
    }
}

TEST_F(LiveBar, RendersTheRunningTest)
{
    test->predMaxHR = 180;
    bar->setCurrentStressTest(test);
    startExercise();
    for (int s = 0; s < 200; ++s) {
        // The level's time grows with the recording and stops at 180 s; the last 20 of the 200
        // seconds go to stress2 below.
        stress1->duration_real = float(std::min(s + 1, 180));
        // The rate climbs from 90 to 139, with zeros for the six seconds 120 to 125 to put a gap
        // in the curve. SpO2 drops from 97 to 93 at second 150.
        bar->appendHR(s < 120 || s > 125 ? 90 + s / 4 : 0, s < 150 ? 97 : 93, std::vector<int16_t>(12, 0), 2.7f,
                      10.0f, -1.0f, -1.0f);
        if (s == 60)
            bar->addAutoSTEvent(QStringLiteral("ST depression"), 30.0f);
        if (s == 90)
            bar->stopSTEvent();
    }
    bar->recordBloodPressure(165.0f, 85.0f, false, true, false);
    bar->addManualEventAction();
    stress1->setState(2);
    stress2->setState(1);
    stress2->duration_real = 20.0f;
    bar->reDrawLevelsViewWithAnimated(false);
    bar->show();
    const QImage image = bar->grab().toImage();
    EXPECT_TRUE(test::saveArtefact(image, QStringLiteral("LiveExercise")));
    // The newest-second line stands at the newest heart rate.
    const int x = int(bar->xOfSecond(199));
    EXPECT_EQ(image.pixelColor(x, 5), QColor(0x17, 0x80, 0x82));
}

// The figure and the elapsed-time arrow stand above the bar's top edge: in the frame around
// the bar, where the bar's own bounds do not cut them off.
TEST_F(LiveBar, FigureAndElapsedTimeRideAboveTheNewestSecondInTheFrameAroundTheBar)
{
    QWidget frame;
    frame.resize(1100, 800);
    bar->setParent(&frame);
    // The frame deletes its children when it goes, but the fixture still holds the bar. Declared
    // after the frame, the guard runs first and takes the bar out, also when an ASSERT leaves the
    // test early.
    const auto unparent = qScopeGuard([this] { bar->setParent(nullptr); });
    bar->move(48, 166);
    bar->setMyBundle(QStringLiteral("UITopView"));
    test->predMaxHR = 180;
    test->targetHR = 150;
    bar->setCurrentStressTest(test);
    const ProgressIndicators& marks = bar->indicators();
    EXPECT_EQ(viewAlpha(marks.maxHRView()), 1);
    EXPECT_EQ(viewAlpha(marks.targetHRView()), 1);
    EXPECT_EQ(marks.targetHRView()->targetHR(), 150.0f);
    EXPECT_EQ(marks.sportImageView(), nullptr) << "made with the first recorded second";
    startExercise();
    appendSeconds(75);
    UISportImageView* figure = marks.sportImageView();
    UIDurationView* arrow = marks.durationView();
    ASSERT_NE(figure, nullptr);
    ASSERT_NE(arrow, nullptr);
    // Curve points are relative to the bar, while figure and arrow are placed in the frame, hence
    // the bar's own x is added.
    const double newest = bar->x() + ProgressCurves::heartRate(bar->existHeartRatesArray(), bar->curveAxis()).last.x();
    EXPECT_EQ(figure->parentWidget(), &frame);
    EXPECT_EQ(figure->geometry().bottom() + 1, bar->y());
    EXPECT_NEAR(figure->x(), newest - figure->width() / 4.0, 1.0);
    EXPECT_TRUE(figure->running()) << "the treadmill moves";
    EXPECT_EQ(figure->deviceType(), 1);
    EXPECT_EQ(arrow->parentWidget(), &frame);
    EXPECT_EQ(arrow->y(), bar->y() - 154);
    EXPECT_NEAR(arrow->geometry().right() + 1, newest - 30, 1.0);
    EXPECT_EQ(arrow->textLabel()->text(), QStringLiteral("01:15"));
    EXPECT_EQ(viewAlpha(arrow), 0) << "hidden until a review opens";
    // The review gives the arrow a status that shows it; the figure keeps running, since the test
    // goes on behind the review.
    bar->reviewShowed(30, 40);
    EXPECT_EQ(arrow->status(), 1);
    EXPECT_EQ(viewAlpha(arrow), 1);
    EXPECT_TRUE(figure->running());
    bar->reviewClosed();
    EXPECT_EQ(arrow->status(), 0);
    frame.show();
    EXPECT_TRUE(test::saveArtefact(frame.grab().toImage(), QStringLiteral("LiveIndicators")));

    // Without a test the two heart-rate marks stay but turn transparent, whereas figure and arrow
    // are given up: the pointers taken above must not be used from here on.
    bar->setCurrentStressTest(nullptr);
    EXPECT_EQ(viewAlpha(marks.maxHRView()), 0);
    EXPECT_EQ(viewAlpha(marks.targetHRView()), 0);
    EXPECT_EQ(marks.sportImageView(), nullptr);
    EXPECT_EQ(marks.durationView(), nullptr);
}

} // namespace
} // namespace corvana
