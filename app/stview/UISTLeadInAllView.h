#pragma once

#include <QGradientStops>
#include <QList>
#include <QRectF>
#include <QWidget>

namespace corvana {

// One lead's band of the all-leads ST strip: each second coloured by that second's ST level,
// exercise seconds right of the exercise's second 0 and pre-test seconds left of it.
// Main thread only.
class UISTLeadInAllView : public QWidget
{
public:
    explicit UISTLeadInAllView(const QRectF& frame, QWidget* parent = nullptr);

    struct Part
    {
        QRectF rect;
        QGradientStops stops;
    };
    // None without exercise seconds or without a width per second.
    struct Drawing
    {
        bool visible = false;
        Part exercise;
        Part pretest;
    };

    void appendST(float uv);
    void setStsArray(const QList<float>& uvs);
    // An empty list means none given: kept without a redraw.
    void setPretestSTsArray(const QList<float>& uvs);
    void setWidthPerSecond(float widthPerSecond) { widthPerSecond_ = widthPerSecond; }
    void setZeroRunningStart(float zeroRunningStart) { zeroRunningStart_ = zeroRunningStart; }

    QList<float> stsArray() const { return stsArray_; }
    QList<float> pretestSTsArray() const { return pretestSTsArray_; }
    float widthPerSecond() const { return widthPerSecond_; }
    float zeroRunningStart() const { return zeroRunningStart_; }

    Drawing drawing() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Part part(const QList<float>& uvs, float left) const;

    float widthPerSecond_ = 0;
    float zeroRunningStart_ = 0;
    QList<float> stsArray_;
    QList<float> pretestSTsArray_;
};

} // namespace corvana
