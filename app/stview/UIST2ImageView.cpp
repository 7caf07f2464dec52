/*
 * Paints a picture clipped to the area between an ST curve and the zero line. The setters store
 * the data and ask for a repaint; paintEvent then rebuilds the outline with curvePath, and paints
 * nothing without an outline or an image.
 */
#include "app/stview/UIST2ImageView.h"

#include "ecgtools/controls/StandardGeometry.h"

#include <QPainter>

namespace corvana {

UIST2ImageView::UIST2ImageView(const QRectF& frame, QWidget* parent)
    : QWidget(parent)
{
    setGeometry(widgetRect(frame));
    setAttribute(Qt::WA_TranslucentBackground);
}

void UIST2ImageView::setStsArray(const QList<float>& mv)
{
    stsArray_ = mv;
    update();
}

void UIST2ImageView::setPretestSTsArray(const QList<float>& mv)
{
    pretestSTsArray_ = mv;
    update();
}

void UIST2ImageView::setImage(const QImage& image)
{
    image_ = image;
    update();
}

QPainterPath UIST2ImageView::curvePath() const
{
    const float h = float(height());
    const float mid = h / 2;
    QPainterPath path;
    // The pretest series ends where the exercise begins: 3 values at 2 points per second before
    // 100 start at 94.
    const float pretestStart = zeroRunningStart_ - float(pretestSTsArray_.size()) * widthPerSecond_;
    const auto addSeries = [&](const QList<float>& values, float x) {
        for (float v : values) {
            // 1 mV spans the full height, so in a view 80 high 0.5 lies at y 0 and -0.5 at y 80.
            const QPointF point(x, mid - v * h);
            // Only the very first point opens the path, so the exercise series continues the
            // pretest line.
            path.elementCount() == 0 ? path.moveTo(point) : path.lineTo(point);
            x += widthPerSecond_;
        }
    };
    addSeries(pretestSTsArray_, pretestStart);
    addSeries(stsArray_, zeroRunningStart_);
    if (!stsArray_.isEmpty()) {
        // The outline returns to the zero line one step past the last value, then runs back along
        // it to the first point's x.
        path.lineTo(zeroRunningStart_ + float(stsArray_.size()) * widthPerSecond_, mid);
        path.lineTo(pretestSTsArray_.isEmpty() ? zeroRunningStart_ : pretestStart, mid);
        path.closeSubpath();
    }
    return path;
}

void UIST2ImageView::paintEvent(QPaintEvent*)
{
    const QPainterPath path = curvePath();
    if (path.isEmpty() || image_.isNull())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setClipPath(path);
    painter.drawImage(rect(), image_);
}

} // namespace corvana
