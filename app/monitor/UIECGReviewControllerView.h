#pragma once

#include "app/monitor/ProgressReviewWindow.h"

#include <QWidget>

class QLabel;

namespace corvana {

class UIECGReviewIndecateView;
class UIMainProgressView;

// The review window over the progress bar: the cursor band marks the span of recorded ECG the
// bottom panel shows. Dragging the band or tapping the exercise part moves it; a tap on the
// cover over the seconds not yet recorded ends the review, except while a finished test is
// reviewed. It also shows a span inside a pre-test phase. It covers the bar from its left
// edge, but takes the pointer only over the exercise part and the band. Every span shown goes
// to the bar's reviewShowed / staticReviewShowed, the end to reviewClosed. Main thread.
class UIECGReviewControllerView : public QWidget, public ProgressReviewWindow
{
    Q_OBJECT
public:
    explicit UIECGReviewControllerView(UIMainProgressView* bar);

    // ProgressReviewWindow
    bool isReviewing() const override { return reviewing_; }
    float middleECGSeconds() const override { return (from_ + to_) / 2; }
    void showAtSecond(float second, UIStaticLevelCellView* block) override;
    void setCursorType(CursorType type) override;
    void setWidthPerSecond(float widthPerSecond) override { widthPerSecond_ = widthPerSecond; }
    void setFrame(const QRectF& frame) override;
    void setReview_duration(float seconds) override;
    void availableECGChanged() override;
    void cancelReviewAction() override;
    std::optional<ReviewedSecond> reviewedSecond() const override;

    float widthPerSecond() const { return widthPerSecond_; }
    float review_duration() const { return reviewDuration_; }
    float showingECGFromSeconds() const { return from_; }
    float showingECGToSeconds() const { return to_; }
    UIECGReviewIndecateView* ecgTimeIndecateView() const { return cursor_; }
    QWidget* cancelReviewView() const { return cover_; }
    QLabel* durationLabel() const { return durationLabel_; }
    // The cursor's centre in the bar's coordinates.
    double centerOfIndecateView() const;

    // The exercise window around second x; the pre-test window around second x of the block.
    void reviewTo(float x);
    void reviewStaticLevelECG(UIStaticLevelCellView* block, float x);
    // The cursor dragged by dx points.
    void panBy(float dx);
    // A tap at x points from the exercise part's left edge.
    void clickOther(float x);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    float recordedDuration() const;
    bool inFinishedReview() const;
    // Where the overlay takes the pointer and draws: the exercise part and the band.
    void updateMask();
    void placeCursor(qreal x, float from, float to);

    UIMainProgressView* bar_;
    QLabel* durationLabel_;
    QWidget* cover_;
    UIECGReviewIndecateView* cursor_;
    qreal exerciseX_ = 0;
    bool reviewing_ = false;
    float reviewDuration_ = 0.0f;
    float widthPerSecond_ = 0.0f;
    float from_ = 0.0f;
    float to_ = 0.0f;
    qreal pressX_ = 0;
};

} // namespace corvana
