#pragma once

#include <QColor>
#include <QRectF>

class QPainter;

namespace corvana {

// The face the editor's text fields paint under their text: a fill and a border drawn
// inside the bounds, with rounded corners.
struct FieldLook
{
    QColor background = Qt::transparent;
    QColor borderColor;
    qreal borderWidth = 0;
    qreal cornerRadius = 0;

    void paint(QPainter& painter, const QRectF& bounds) const;
};

} // namespace corvana
