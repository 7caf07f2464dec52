#include "ecgtools/controls/StandardFramedView.h"

#include <QPainter>
#include <QPainterPath>

namespace corvana {

StandardFramedView::StandardFramedView(QWidget* parent)
    : QWidget(parent)
{
}

void StandardFramedView::setFillColor(const QColor& color)
{
    m_fill = color;
    update();
}

void StandardFramedView::setCornerRadius(qreal radius)
{
    m_radius = radius;
    update();
}

void StandardFramedView::setBorder(const QColor& color, qreal width)
{
    m_borderColor = color;
    m_borderWidth = width;
    update();
}

void StandardFramedView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (m_fill.isValid() && m_fill.alpha() > 0) {
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()), m_radius, m_radius);
        painter.fillPath(shape, m_fill);
    }
    if (m_borderWidth > 0 && m_borderColor.isValid()) {
        const qreal half = m_borderWidth / 2;
        const qreal radius = std::max<qreal>(0, m_radius - half);
        painter.setPen(QPen(m_borderColor, m_borderWidth));
        painter.drawRoundedRect(QRectF(rect()).adjusted(half, half, -half, -half), radius, radius);
    }
}

} // namespace corvana
