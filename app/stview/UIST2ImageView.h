#pragma once

#include <QImage>
#include <QList>
#include <QPainterPath>
#include <QWidget>

namespace corvana {

// The plot of the one-lead ST strip: the ST curve of one lead (mV, +0.5 at the top edge, -0.5 at
// the bottom), the area between curve and zero line showing the colour scale, so that it carries
// at every height the colour of that ST level. Main thread only.
class UIST2ImageView : public QWidget
{
public:
    explicit UIST2ImageView(const QRectF& frame, QWidget* parent = nullptr);

    void setStsArray(const QList<float>& mv);
    void setPretestSTsArray(const QList<float>& mv);
    void setImage(const QImage& image);
    void setWidthPerSecond(float widthPerSecond) { widthPerSecond_ = widthPerSecond; }
    void setZeroRunningStart(float zeroRunningStart) { zeroRunningStart_ = zeroRunningStart; }

    QList<float> stsArray() const { return stsArray_; }
    QList<float> pretestSTsArray() const { return pretestSTsArray_; }
    QImage image() const { return image_; }
    float widthPerSecond() const { return widthPerSecond_; }
    float zeroRunningStart() const { return zeroRunningStart_; }

    // The outline through which the colour scale shows.
    QPainterPath curvePath() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    float widthPerSecond_ = 0;
    float zeroRunningStart_ = 0;
    QList<float> stsArray_;
    QList<float> pretestSTsArray_;
    QImage image_;
};

} // namespace corvana
