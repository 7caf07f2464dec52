/*
 * Places the marks, the figure and the arrow that accompany the progress bar. The two marks are
 * children of the bar and exist from construction, while figure() and arrow() make their widgets
 * on first use and refresh the bar's frame at each call. The bundle and the area to keep clear are
 * stored here, so that widgets made later receive them as well. A change of test deletes the
 * figure and the arrow, and the next placement makes new ones.
 */
#include "app/monitor/ProgressIndicators.h"

#include "app/monitor/UIDurationView.h"
#include "app/monitor/UIMaxHRView.h"
#include "app/monitor/UISportImageView.h"
#include "app/monitor/UITargetHRView.h"
#include "app/monitor/ViewLook.h"
#include "app/records/StressTest.h"

#include <QWidget>

namespace corvana {

namespace {
// Review statuses of the arrow.
constexpr int64_t kClosedReview = 0;
constexpr int64_t kReviewDuringExercise = 1;
constexpr int64_t kFinishedTestReview = 2;
} // namespace

ProgressIndicators::ProgressIndicators(QWidget& bar, const QSizeF& plot, float scale, float hr1Pix)
    : bar_(bar)
    , scale_(scale)
    , maxHRView_(new UIMaxHRView(QRectF(QPointF(), plot), scale, &bar))
    , targetHRView_(new UITargetHRView(QRectF(plot.width() - 280 * scale, 0, 280 * scale, 40 * scale), scale, &bar))
{
    maxHRView_->setHr1Pix(hr1Pix);
    targetHRView_->setHR1Pix(hr1Pix);
    showTest(nullptr);
}

// Null before the first placement and again after showTest, because the QPointer clears itself
// when its widget is deleted.
UISportImageView* ProgressIndicators::sportImageView() const
{
    return sportImageView_;
}

UIDurationView* ProgressIndicators::durationView() const
{
    return durationView_;
}

void ProgressIndicators::setMyBundle(const QString& bundle)
{
    myBundle_ = bundle;
    targetHRView_->setMyBundle(bundle);
    if (sportImageView_)
        sportImageView_->setMyBundle(bundle);
    if (durationView_)
        durationView_->setMyBundle(bundle);
}

void ProgressIndicators::showTest(StressTest* test)
{
    // Deleting null does nothing, so this also holds before either widget has been made.
    delete sportImageView_;
    delete durationView_;
    setViewAlpha(maxHRView_, test ? 1 : 0);
    setViewAlpha(targetHRView_, test ? 1 : 0);
    if (!test)
        return;
    maxHRView_->setCurrentStressTest(test);
    // A test without a target passes 0.
    targetHRView_->setTargetHR(test->targetHR.isSet() ? float(test->targetHR()) : 0.0f);
    maxHRView_->raise();
    targetHRView_->raise();
}

QWidget* ProgressIndicators::frameAroundBar() const
{
    // A bar without a parent serves as its own frame.
    return bar_.parentWidget() ? bar_.parentWidget() : &bar_;
}

QRect ProgressIndicators::barInFrame() const
{
    // geometry() is relative to the parent, so a bar that is its own frame needs rect(), which
    // starts at (0, 0).
    return frameAroundBar() == &bar_ ? bar_.rect() : bar_.geometry();
}

UISportImageView& ProgressIndicators::figure(int64_t deviceType)
{
    if (!sportImageView_) {
        sportImageView_ = new UISportImageView(scale_, frameAroundBar());
        sportImageView_->setMyBundle(myBundle_);
        // Beneath the bar and so beneath the top panel's controls, which it passes under near
        // the end of a test.
        if (frameAroundBar() != &bar_)
            sportImageView_->stackUnder(&bar_);
        sportImageView_->show();
    }
    sportImageView_->setBarFrame(barInFrame());
    sportImageView_->setDeviceType(deviceType);
    return *sportImageView_;
}

UIDurationView& ProgressIndicators::arrow()
{
    if (!durationView_) {
        durationView_ = new UIDurationView(scale_, frameAroundBar());
        // Its status shows it: hidden until a review opens.
        durationView_->setMyBundle(myBundle_);
        // Hands over an area that may have been set before the arrow existed.
        durationView_->setKeepClearOf(keepClear_);
    }
    durationView_->setBarFrame(barInFrame());
    return *durationView_;
}

void ProgressIndicators::keepClearOf(const QRect& controls)
{
    keepClear_ = controls;
    if (durationView_)
        durationView_->setKeepClearOf(controls);
}

void ProgressIndicators::placeRecording(float x, float seconds, int64_t deviceType, bool running)
{
    UISportImageView& runner = figure(deviceType);
    runner.setRunning(running);
    runner.moveTo(x);
    // The figure has to move first, since the arrow is given the figure's geometry at its new
    // place.
    arrow().moveTo(x, seconds, runner.geometry());
}

void ProgressIndicators::placeReview(float x, float seconds, int64_t deviceType, bool duringExercise)
{
    UISportImageView& runner = figure(deviceType);
    runner.setRunning(duringExercise);
    if (duringExercise) {
        // Only an existing arrow gets the status; none is made for this. The return leaves the
        // figure and the arrow at their last positions, so x and seconds go unused during
        // exercise.
        if (durationView_)
            durationView_->setStatus(kReviewDuringExercise);
        return;
    }
    runner.moveTo(x);
    UIDurationView& time = arrow();
    time.setStatus(kFinishedTestReview);
    time.moveTo(x, seconds, runner.geometry());
}

void ProgressIndicators::reviewClosed()
{
    // Without an arrow there is no review status to reset.
    if (durationView_)
        durationView_->setStatus(kClosedReview);
}

} // namespace corvana
