#include "app/monitor/ViewLook.h"

#include <QGraphicsOpacityEffect>
#include <QPainterPath>
#include <QRegion>
#include <QWidget>

namespace corvana {

void setViewAlpha(QWidget* view, qreal alpha)
{
    view->setHidden(alpha <= 0);
    if (alpha >= 1 || alpha <= 0) {
        view->setGraphicsEffect(nullptr);
        return;
    }
    auto* effect = qobject_cast<QGraphicsOpacityEffect*>(view->graphicsEffect());
    if (!effect) {
        effect = new QGraphicsOpacityEffect(view);
        view->setGraphicsEffect(effect);
    }
    effect->setOpacity(alpha);
}

qreal viewAlpha(const QWidget* view)
{
    if (view->isHidden())
        return 0;
    const auto* effect = qobject_cast<const QGraphicsOpacityEffect*>(view->graphicsEffect());
    return effect ? effect->opacity() : 1;
}

void setViewBackground(QWidget* view, const QColor& color)
{
    QPalette colours = view->palette();
    colours.setColor(QPalette::Window, color);
    view->setPalette(colours);
    view->setAutoFillBackground(true);
}

void clipToRoundedCorners(QWidget* view, qreal radius)
{
    QPainterPath outline;
    outline.addRoundedRect(QRectF(view->rect()), radius, radius);
    view->setMask(QRegion(outline.toFillPolygon().toPolygon()));
}

} // namespace corvana
