#pragma once

#include <QPointF>
#include <QRectF>

#include <optional>

namespace corvana {

class UIStaticLevelCellView;

// What the progress bar asks of the review window over it: the span of recorded seconds shown
// in the bottom ECG panel. The window reports each span it shows back through the bar's
// reviewShowed / staticReviewShowed / reviewClosed. Main thread.
class ProgressReviewWindow
{
public:
    // Cursor kinds: the running exercise, a warm-up, a deep-breathing phase, a finished test.
    enum CursorType { kExercise = 0, kWarmUp = 1, kDeepBreathing = 2, kFinishedTest = 3 };

    virtual ~ProgressReviewWindow() = default;
    virtual bool isReviewing() const = 0;
    virtual float middleECGSeconds() const = 0;
    // Opens the window when it is closed and shows the span around a second of a pre-test
    // phase (with its block) or, without a block, of the exercise.
    virtual void showAtSecond(float second, UIStaticLevelCellView* block) = 0;
    virtual void setCursorType(CursorType type) = 0;
    virtual void setWidthPerSecond(float widthPerSecond) = 0;
    virtual void setFrame(const QRectF& frame) = 0;
    virtual void setReview_duration(float seconds) = 0;
    // More of the exercise is recorded.
    virtual void availableECGChanged() {}
    // Ends the review, that of a finished test too: the bar is cleared for another test or
    // protocol.
    virtual void cancelReviewAction() = 0;

    // The second under the review cursor and its METs dot in the bar's coordinates, while
    // reviewing.
    struct ReviewedSecond
    {
        float second;
        QPointF metCentre;
    };
    virtual std::optional<ReviewedSecond> reviewedSecond() const { return std::nullopt; }
};

} // namespace corvana
