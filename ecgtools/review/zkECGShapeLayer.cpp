#include "ecgtools/review/zkECGShapeLayer.h"

#include <QPainter>
#include <QPen>

namespace corvana {

zkECGShapeLayer::zkECGShapeLayer(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
}

void zkECGShapeLayer::setPath(const QPainterPath& path)
{
    m_path = path;
    update();
}

void zkECGShapeLayer::setLineWidth(float width)
{
    m_lineWidth = width;
    update();
}

void zkECGShapeLayer::setStrokeColor(const QColor& color)
{
    m_strokeColor = color;
    update();
}

void zkECGShapeLayer::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(m_strokeColor, m_lineWidth);
    pen.setJoinStyle(Qt::RoundJoin);
    pen.setCapStyle(Qt::RoundCap);
    painter.strokePath(m_path, pen);
}

} // namespace corvana
