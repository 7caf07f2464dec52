/*
 * Masks the widget with a polygon made from its current rectangle, so call it again after a
 * resize.
 */
#include "app/monitor/RoundedCorners.h"

#include <QPainterPath>
#include <QRegion>
#include <QWidget>

namespace corvana {

void clipToRoundedCorners(QWidget* view, qreal radius)
{
    QPainterPath outline;
    outline.addRoundedRect(QRectF(view->rect()), radius, radius);
    view->setMask(QRegion(outline.toFillPolygon().toPolygon()));
}

} // namespace corvana
