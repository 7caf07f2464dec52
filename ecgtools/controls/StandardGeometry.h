#pragma once

#include <QRect>
#include <QRectF>
#include <QWidget>
#include <QtMath>

#include <algorithm>

namespace corvana {

// Widget geometry from a design frame: each edge rounded to the nearest whole point, so
// neighbouring frames that share an edge still share it.
inline QRect widgetRect(const QRectF& frame)
{
    const int left = qRound(frame.x());
    const int top = qRound(frame.y());
    return QRect(left, top, qRound(frame.x() + frame.width()) - left, qRound(frame.y() + frame.height()) - top);
}

// Grows `holder` until `part` shows whole in it: Qt clips a widget to its parent, where the
// original toolkit let a part hang past its holder's edge.
inline void growToHold(QWidget* holder, const QWidget* part)
{
    const QRect r = part->geometry();
    holder->resize(std::max(holder->width(), r.right() + 1), std::max(holder->height(), r.bottom() + 1));
}

} // namespace corvana
