/*
 * Turns taps, drags and outside requests into a span of recorded seconds and lays the cursor band
 * over it. Each route works out from_ and to_, in reviewTo() for the exercise or
 * reviewStaticLevelECG() for a pre-test block, and ends in placeCursor(), which refreshes the
 * cursor and the mask. Positions are seconds times widthPerSecond_, shifted by exerciseX_ for the
 * exercise part, so the width per second and then the frame have to be set before a span is
 * placed. The bar is told of spans only while reviewing_ is set.
 */
#include "app/monitor/UIECGReviewControllerView.h"

#include "app/monitor/ProgressBarHost.h"
#include "app/monitor/ProgressLog.h"
#include "app/monitor/UIECGReviewIndecateView.h"
#include "app/monitor/UIMainProgressView.h"
#include "app/monitor/UIReviewIndecateDetailView.h"
#include "app/monitor/UIStaticLevelCellView.h"
#include "app/monitor/ViewLook.h"
#include "app/records/NSStressTestDataManager.h"
#include "app/records/StaticLevel.h"

#include <QLabel>
#include <QMouseEvent>

#include <algorithm>
#include <cmath>

namespace corvana {

UIECGReviewControllerView::UIECGReviewControllerView(UIMainProgressView* bar)
    : QWidget(bar)
    , bar_(bar)
    , durationLabel_(new QLabel(this))
    , cover_(new QWidget(this))
    , cursor_(new UIECGReviewIndecateView(bar->scale(), bar->recordings(), this))
{
    setGeometry(0, 0, int(bar->barWidth()), int(bar->barHeight()));
    durationLabel_->setGeometry(0, 0, 100, 12);
    QFont font = durationLabel_->font();
    font.setPixelSize(8);
    durationLabel_->setFont(font);
    durationLabel_->setStyleSheet(QStringLiteral("color: rgba(0, 0, 0, 25); background: transparent;"));
    cover_->setGeometry(0, 0, 10, 10);
    cover_->setAutoFillBackground(true);
    cover_->installEventFilter(this);
    cursor_->setGeometry(20, 0, 20, height());
    cursor_->installEventFilter(this);
    const ProgressScales& scales = bar->scales();
    cursor_->setHr1Pix(scales.hr1Pix);
    cursor_->setBp1Pix(scales.bp1Pix);
    cursor_->setMet1Pix(scales.met1Pix);
    cursor_->setSpO21Pix(scales.spO21Pix);
    hide();
}

float UIECGReviewControllerView::recordedDuration() const
{
    return bar_->recordings().existStressDuration();
}

bool UIECGReviewControllerView::inFinishedReview() const
{
    return bar_->hostState() == ProgressBarHost::kReviewState;
}

void UIECGReviewControllerView::setFrame(const QRectF& frame)
{
    // The pre-test phases left of the exercise stay under the overlay, for their windows.
    exerciseX_ = frame.x();
    // The widget starts at the bar's left edge and ends at the frame's right one, so positions in
    // the exercise part need exerciseX_ added.
    setGeometry(QRectF(0, frame.y(), frame.right(), frame.height()).toRect());
    cursor_->resize(cursor_->width(), height());
    const qreal coverX = exerciseX_ + recordedDuration() * widthPerSecond_;
    cover_->setGeometry(QRectF(coverX, 0, width() - coverX, height()).toRect());
    updateMask();
}

void UIECGReviewControllerView::setCursorType(CursorType type)
{
    cursor_->setType(type);
}

void UIECGReviewControllerView::showAtSecond(float second, UIStaticLevelCellView* block)
{
    // Set before the span is worked out, or the bar would not be told of the first one.
    reviewing_ = true;
    show();
    raise();
    // raise() has just put the overlay above its siblings in the bar, so the markers are restacked
    // after it.
    bar_->restackMarkers();
    if (block) {
        reviewStaticLevelECG(block, second);
        return;
    }
    reviewTo(second);
    availableECGChanged();
}

void UIECGReviewControllerView::reviewTo(float x)
{
    const float recorded = recordedDuration();
    // Nothing to show before the first whole second is recorded.
    if (recorded < 1.0f)
        return;
    // The window is centred on x; it slides right at the start but is cut at the end. With a
    // window of 10 s and 52 s recorded, x 2 gives 0 to 10, x 50 gives 45 to 51, and x 70 gives 51
    // to 51.
    float from = std::max(0.0f, x - reviewDuration_ / 2);
    const float to = std::min(from + reviewDuration_, recorded - 1.0f);
    // A second past the recording keeps the span from running backwards.
    from = std::min(from, to);
    from_ = from;
    to_ = to;
    cursor_->setSeconds(x);
    placeCursor(exerciseX_ + from * widthPerSecond_, from, to);
    if (reviewing_)
        bar_->reviewShowed(from, to);
}

void UIECGReviewControllerView::reviewStaticLevelECG(UIStaticLevelCellView* block, float x)
{
    const float duration = block->level() ? block->level()->duration() : 0.0f;
    // A block without a level counts as 0 s long and gives an empty span at 0. With a window of 10
    // s in a 30 s phase, x 28 gives 23 to 30 and x 2 gives 0 to 10.
    const float to = std::min(std::max(0.0f, x - reviewDuration_ / 2) + reviewDuration_, duration);
    const float from = std::clamp(x - reviewDuration_ / 2, 0.0f, to);
    from_ = from;
    to_ = to;
    if (reviewing_)
        bar_->staticReviewShowed(block, from, to);
    // The block's position is read in the bar's coordinates and brought into the overlay's.
    placeCursor(mapFrom(bar_, block->pos()).x() + from * widthPerSecond_, from, to);
}

void UIECGReviewControllerView::placeCursor(qreal x, float from, float to)
{
    cursor_->setGeometry(QRectF(x, 0, (to - from) * widthPerSecond_, height()).toRect());
    // The geometry is set first because the cursor derives its dots from its size. The mask comes
    // last because this call can show, hide or move the detail box that the mask includes.
    cursor_->setNeedsDisplay();
    updateMask();
}

void UIECGReviewControllerView::availableECGChanged()
{
    const float recorded = recordedDuration();
    durationLabel_->setText(QString::asprintf("%.1f sec", double(recorded)));
    setViewBackground(cover_, inFinishedReview() ? QColor(Qt::transparent) : QColor(255, 255, 255, 102));
    // Only whole seconds are uncovered: with 12.7 s recorded the cover starts at second 12.
    const qreal coverX = exerciseX_ + std::floor(recorded) * widthPerSecond_;
    cover_->setGeometry(QRectF(coverX, 0, width() - coverX, height()).toRect());
    cursor_->setNeedsDisplay();
    updateMask();
}

void UIECGReviewControllerView::setReview_duration(float seconds)
{
    reviewDuration_ = seconds;
    if (widthPerSecond_ == 0.0f)
        return;
    // The second is read back from the cursor's middle pixel, so the window changes length around
    // where it stands.
    reviewTo(float((cursor_->geometry().center().x() + 0.5 - exerciseX_) / widthPerSecond_));
}

void UIECGReviewControllerView::cancelReviewAction()
{
    // Keeps reviewClosed() from reaching the bar when no review is on. Since reviewing_ is cleared
    // before that call, a call back into here does nothing.
    if (!reviewing_)
        return;
    reviewing_ = false;
    hide();
    bar_->reviewClosed();
}

double UIECGReviewControllerView::centerOfIndecateView() const
{
    return mapTo(bar_, QPointF(cursor_->x() + cursor_->width() / 2.0, 0)).x();
}

std::optional<ProgressReviewWindow::ReviewedSecond> UIECGReviewControllerView::reviewedSecond() const
{
    if (!reviewing_)
        return std::nullopt;
    return ReviewedSecond{cursor_->seconds(), mapTo(bar_, cursor_->pos() + cursor_->currentMetCenter())};
}

void UIECGReviewControllerView::panBy(float dx)
{
    // Counted from the exercise's start. A step that would pass the start or the cover is dropped
    // whole, not shortened. With the band 50 points in and 20 wide, at 2 points a second, dx 4
    // leads to second 32.
    const qreal left = cursor_->x() - exerciseX_;
    if (left + dx < 0)
        dx = 0;
    if (cursor_->geometry().right() + 1 + dx > cover_->x())
        dx = 0;
    if (widthPerSecond_ > 0)
        reviewTo(float((left + cursor_->width() / 2.0 + dx) / widthPerSecond_));
}

void UIECGReviewControllerView::clickOther(float x)
{
    qCInfo(lcProgress) << "cliecked.";
    // The type comes before reviewTo(), whose refresh picks the files by it; this is also how a
    // tap on the exercise part leaves a pre-test phase.
    cursor_->setType(inFinishedReview() ? kFinishedTest : kExercise);
    if (widthPerSecond_ > 0)
        reviewTo(x / widthPerSecond_);
}

void UIECGReviewControllerView::mousePressEvent(QMouseEvent* event)
{
    clickOther(float(event->position().x() - exerciseX_));
}

bool UIECGReviewControllerView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == cover_ && event->type() == QEvent::MouseButtonPress) {
        // A finished test stays under review whatever part of the bar is tapped.
        if (!inFinishedReview())
            cancelReviewAction();
        // Taken in both cases: passed on, the press would reach the overlay's mousePressEvent()
        // and count as a tap on the exercise.
        return true;
    }
    if (watched != cursor_)
        return QWidget::eventFilter(watched, event);
    if (event->type() == QEvent::MouseButtonPress) {
        // Global coordinates, because the cursor moves with the drag and its own would shift under
        // the pointer.
        pressX_ = static_cast<QMouseEvent*>(event)->globalPosition().x();
        return true;
    }
    if (event->type() == QEvent::MouseMove && (static_cast<QMouseEvent*>(event)->buttons() & Qt::LeftButton)) {
        const qreal x = static_cast<QMouseEvent*>(event)->globalPosition().x();
        panBy(float(x - pressX_));
        pressX_ = x;
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void UIECGReviewControllerView::updateMask()
{
    // The mask limits both drawing and pointer input, so presses left of the exercise and outside
    // the band reach the widgets beneath.
    QRegion region(QRectF(exerciseX_, 0, width() - exerciseX_, height()).toRect());
    region += cursor_->geometry();
    UIReviewIndecateDetailView* box = cursor_->detailView();
    // isVisibleTo() also holds while the overlay itself is hidden, so the mask already fits when
    // it is shown.
    if (box->isVisibleTo(this))
        region += box->geometry();
    setMask(region);
}

} // namespace corvana
