#include "app/monitor/ViewAlpha.h"

#include <QGraphicsOpacityEffect>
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

} // namespace corvana
