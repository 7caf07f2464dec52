/*
 * Keeps two paths with their pens and strokes them one over the other, repainting whenever
 * setTraces replaces them and letting the mouse through.
 */
#include "app/resting/StaticTraceLayer.h"

#include <QPainter>

namespace corvana {

StaticTraceLayer::StaticTraceLayer(const QRect& frame, QWidget* parent) : QWidget(parent)
{
    setGeometry(frame);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void StaticTraceLayer::setTraces(const QPainterPath& other, const QPen& otherPen, const QPainterPath& chosen,
                                 const QPen& chosenPen)
{
    other_ = other;
    otherPen_ = otherPen;
    chosen_ = chosen;
    chosenPen_ = chosenPen;
    update();
}

void StaticTraceLayer::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Takes off the layer's own offset: with the layer at (30, 60), a path point (100, 200) is
    // painted at (70, 140).
    painter.translate(-pos());
    painter.strokePath(other_, otherPen_);
    painter.strokePath(chosen_, chosenPen_);
}

} // namespace corvana
