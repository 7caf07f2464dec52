#pragma once

#include <QColor>
#include <QRectF>

class QPainter;

namespace corvana {

// A blood-pressure reading on the trends chart: an I from the systolic to the diastolic level.
class UIReportBPResultView
{
public:
    explicit UIReportBPResultView(const QRectF& frame);

    void setColor(const QColor& color) { color_ = color; }
    const QRectF& frame() const { return frame_; }
    // The top, middle and bottom bars, each 2 px thick.
    QRectF topView() const;
    QRectF centerView() const;
    QRectF bottomView() const;
    void paint(QPainter& painter) const;

private:
    QRectF frame_;
    QColor color_{Qt::blue};
};

} // namespace corvana
