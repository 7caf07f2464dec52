#include "protocolui/EditorShadow.h"

#include <QPainter>
#include <QWidget>

namespace corvana {

EditorShadow::EditorShadow(ShadowEdge edge, const QColor& color, qreal opacity, qreal width, QObject* parent)
    : QGraphicsEffect(parent)
    , m_edge(edge)
    , m_color(color)
    , m_width(width)
{
    m_color.setAlphaF(float(opacity));
}

void EditorShadow::addShadow(QWidget* view, ShadowEdge edge, const QColor& color, qreal opacity, qreal width)
{
    view->setGraphicsEffect(new EditorShadow(edge, color, opacity, width));
}

QRectF EditorShadow::shadowRect(ShadowEdge edge, const QSizeF& bounds, qreal width)
{
    const qreal b = bounds.width();
    const qreal h = bounds.height();
    const qreal w = width;
    switch (edge) {
    case ShadowEdge::all:
        break;
    case ShadowEdge::top:
        return QRectF(-w, -w, b + 2 * w, 2 * w);
    case ShadowEdge::left:
        return QRectF(-w, -w, 2 * w, h + 2 * w);
    case ShadowEdge::right:
        return QRectF(b - w, -w, 2 * w, h + 2 * w);
    case ShadowEdge::bottom:
        return QRectF(-w, h - w, b + 2 * w, 2 * w);
    }
    return QRectF(-w, -w, b + 2 * w, h + 2 * w);
}

QRectF EditorShadow::boundingRectFor(const QRectF& rect) const
{
    const QRectF shadow = shadowRect(m_edge, rect.size(), m_width).translated(rect.topLeft());
    return rect.united(shadow.adjusted(-kRadius, -kRadius, kRadius, kRadius));
}

void EditorShadow::draw(QPainter* painter)
{
    const QRectF bounds = sourceBoundingRect(Qt::LogicalCoordinates);
    const QRectF shadow = shadowRect(m_edge, bounds.size(), m_width).translated(bounds.topLeft());
    painter->save();
    painter->setPen(Qt::NoPen);
    painter->setRenderHint(QPainter::Antialiasing);
    // The blur: rings that fade out over the radius.
    for (int ring = int(kRadius); ring >= 0; --ring) {
        QColor c = m_color;
        c.setAlphaF(m_color.alphaF() / float(ring + 1));
        painter->setBrush(c);
        painter->drawRoundedRect(shadow.adjusted(-ring, -ring, ring, ring), ring, ring);
    }
    painter->restore();
    drawSource(painter);
}

} // namespace corvana
