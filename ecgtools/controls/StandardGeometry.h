#pragma once

#include <QRect>
#include <QRectF>
#include <QtMath>

namespace corvana {

// Widget geometry from a design frame: each edge rounded to the nearest whole point, so
// neighbouring frames that share an edge still share it.
inline QRect widgetRect(const QRectF& frame)
{
    const int left = qRound(frame.x());
    const int top = qRound(frame.y());
    return QRect(left, top, qRound(frame.x() + frame.width()) - left, qRound(frame.y() + frame.height()) - top);
}

} // namespace corvana
