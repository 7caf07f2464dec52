#pragma once

#include <QPointer>
#include <QRect>
#include <QSizeF>
#include <QString>

#include <cstdint>

class QWidget;

namespace corvana {

class StressTest;
class UIDurationView;
class UIMaxHRView;
class UISportImageView;
class UITargetHRView;

// The progress bar's indicators: the predicted-maximum and target marks over the bar, and the
// moving figure and elapsed-time arrow above it. The figure and the arrow stand above the bar's
// top edge, so they live in the frame around the bar; they are made when first placed.
// Main thread only.
class ProgressIndicators
{
public:
    // `plot` is the bar without its label row.
    ProgressIndicators(QWidget& bar, const QSizeF& plot, float scale, float hr1Pix);

    void setMyBundle(const QString& bundle);
    // Both marks follow the test; none hides them. The figure and the arrow go with the old test.
    void showTest(StressTest* test);
    // The present second of a recording, at x of the bar.
    void placeRecording(float x, float seconds, int64_t deviceType, bool running);
    // A review window centred at x of the bar; `duringExercise` keeps the figure running and
    // fades the arrow.
    void placeReview(float x, float seconds, int64_t deviceType, bool duringExercise);
    void reviewClosed();
    // Controls in the frame around the bar that the arrow must not cover; empty for none.
    void keepClearOf(const QRect& controls);

    UIMaxHRView* maxHRView() const { return maxHRView_; }
    UITargetHRView* targetHRView() const { return targetHRView_; }
    UISportImageView* sportImageView() const;
    UIDurationView* durationView() const;

private:
    UISportImageView& figure(int64_t deviceType);
    UIDurationView& arrow();
    QWidget* frameAroundBar() const;
    // The bar's rectangle in the frame's coordinates.
    QRect barInFrame() const;

    QWidget& bar_;
    float scale_;
    QString myBundle_;
    QRect keepClear_;
    UIMaxHRView* maxHRView_;
    UITargetHRView* targetHRView_;
    QPointer<UISportImageView> sportImageView_;
    QPointer<UIDurationView> durationView_;
};

} // namespace corvana
