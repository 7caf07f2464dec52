#include "protocolui/FieldLook.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace corvana {

void FieldLook::paint(QPainter& painter, const QRectF& bounds) const
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(bounds, cornerRadius, cornerRadius);
    painter.fillPath(shape, background);
    if (borderWidth > 0) {
        const qreal half = borderWidth / 2;
        const qreal radius = std::max<qreal>(0, cornerRadius - half);
        painter.setPen(QPen(borderColor, borderWidth));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(bounds.adjusted(half, half, -half, -half), radius, radius);
    }
    painter.restore();
}

} // namespace corvana
