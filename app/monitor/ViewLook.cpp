#include "app/monitor/ViewLook.h"

#include <QFontMetrics>
#include <QFontMetricsF>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QPainterPath>
#include <QRegion>
#include <QWidget>
#include <QtMath>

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

QRect paintedTextRect(const QLabel* label)
{
    return paintedTextRect(label, label->text());
}

QRect paintedTextRect(const QLabel* label, const QString& text)
{
    if (text.isEmpty())
        return {};
    const QFontMetrics metrics(label->font());
    return metrics.boundingRect(label->contentsRect(), int(label->alignment()) | Qt::TextSingleLine, text);
}

QRect paintedInkRect(const QLabel* label)
{
    const QRect line = paintedTextRect(label);
    if (line.isEmpty())
        return {};
    const QFontMetrics metrics(label->font());
    return metrics.tightBoundingRect(label->text()).translated(line.x(), line.y() + metrics.ascent());
}

bool textFitsLabel(const QLabel* label, const QString& text)
{
    return label->contentsRect().contains(paintedTextRect(label, text));
}

int lineHeight(const QLabel* label)
{
    // The painted line, whose fractional ascent and descent the integer metrics round away.
    return qCeil(QFontMetricsF(label->font()).height());
}

} // namespace corvana
