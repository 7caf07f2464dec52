/*
 * Paints a filled triangle as wide as the widget, its point at the middle of the bottom edge; an 8
 * by 8 widget gets the corners (0, 0), (8, 0) and (4, 8).
 */
#include "app/control/ErgoSpeedArrowView.h"

#include <QPainter>
#include <QPolygonF>

namespace corvana {

ErgoSpeedArrowView::ErgoSpeedArrowView(QWidget* parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
}

void ErgoSpeedArrowView::setColor(const QColor& color)
{
    color_ = color;
    update();
}

void ErgoSpeedArrowView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(color_);
    painter.drawPolygon(QPolygonF({{0, 0}, {qreal(width()), 0}, {width() / 2.0, qreal(height())}}));
}

} // namespace corvana
