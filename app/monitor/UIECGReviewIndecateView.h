#pragma once

#include <QPointF>
#include <QWidget>

namespace corvana {

class NSStressTestDataManager;
class UIReviewIndecateDetailView;

// The review cursor: a band over the bar with a line at the reviewed second and dots at its
// heart rate, METs and SpO2 on the bar's scales; while the running test is reviewed (type 0)
// a box beside the band lists the second's values. It reads them itself from the recording
// files at each refresh. The box is a sibling of the band so that the band's width does not
// cut it. Main thread.
class UIECGReviewIndecateView : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kInitialType = 3;

    UIECGReviewIndecateView(float scale, NSStressTestDataManager& files, QWidget* parent);

    void setSeconds(float seconds) { seconds_ = seconds; }
    float seconds() const { return seconds_; }
    // Phase files read: 0 working, 1 warm-up, 2 deep breathing, 3 exercise and recovery.
    void setType(int type) { type_ = type; }
    int type() const { return type_; }
    void setHr1Pix(float pixels) { hr1Pix_ = pixels; }
    void setBp1Pix(float pixels) { bp1Pix_ = pixels; }
    void setMet1Pix(float pixels) { met1Pix_ = pixels; }
    void setSpO21Pix(float pixels) { spO21Pix_ = pixels; }
    float hr1Pix() const { return hr1Pix_; }
    float bp1Pix() const { return bp1Pix_; }
    float met1Pix() const { return met1Pix_; }
    float spO21Pix() const { return spO21Pix_; }

    // Reads the second's values anew and redraws.
    void setNeedsDisplay();
    QPointF currentHRCenter() const { return hrCenter_; }
    QPointF currentMetCenter() const { return metCenter_; }
    QPointF currentSpO2Center() const { return spo2Center_; }
    UIReviewIndecateDetailView* detailView() const { return detailView_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void placeDetailView();

    float scale_;
    NSStressTestDataManager& files_;
    UIReviewIndecateDetailView* detailView_;
    float seconds_ = 0.0f;
    int type_ = kInitialType;
    float hr1Pix_ = 0.0f;
    float bp1Pix_ = 0.0f;
    float met1Pix_ = 0.0f;
    float spO21Pix_ = 0.0f;
    QPointF hrCenter_;
    QPointF metCenter_;
    QPointF spo2Center_;
};

} // namespace corvana
