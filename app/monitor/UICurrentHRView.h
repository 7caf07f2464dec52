#pragma once

#include <QWidget>

#include <QList>
#include <QRect>

#include <cstdint>
#include <functional>

namespace corvana {

class StressTest;
class UIStandardArrowLabel;

// A transparent overlay of the whole progress bar: a line at the height of one heart rate,
// ending in a tag with that rate as a share of the test's predicted maximum. Main thread.
class UICurrentHRView : public QWidget
{
    Q_OBJECT
public:
    // Where other tags stand, in this view's coordinates.
    using Obstacles = std::function<QList<QRect>()>;

    UICurrentHRView(const QRectF& frame, float scale, QWidget* parent = nullptr);

    // The tag keeps left of these tags where it would cover them.
    void setObstacles(Obstacles obstacles) { obstacles_ = std::move(obstacles); }

    void setHr1Pix(float pixels) { hr1Pix_ = pixels; }
    float hr1Pix() const { return hr1Pix_; }
    // Keeps the test and hides the line until a rate arrives.
    void setCurrentStressTest(StressTest* test);
    StressTest* currentStressTest() const { return currentStressTest_; }
    void setShowingHR(int64_t heartRate);
    int64_t showingHR() const { return showingHR_; }

    // "83%" of a rate and a predicted maximum; "--%" without a maximum.
    static QString percentText(int64_t heartRate, float predictedMaximum);
    // y of the line's centre.
    qreal lineY() const;
    QString tagText() const;
    // Where the tag stands, in this view's coordinates.
    QRect tagRect() const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void place();
    // The tag's frame at height y: at the right end, or left of the tags it would cover.
    QRectF tagFrame(qreal y) const;

    float scale_;
    float hr1Pix_ = 0.0f;
    StressTest* currentStressTest_ = nullptr;
    int64_t showingHR_ = 0;
    UIStandardArrowLabel* label_;
    QWidget* lineView_;
    Obstacles obstacles_;
};

} // namespace corvana
