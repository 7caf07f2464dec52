#pragma once

#include <QColor>
#include <QGraphicsEffect>

namespace corvana {

// A soft shadow around some or all edges of a view, drawn outside its bounds.
class EditorShadow : public QGraphicsEffect
{
    Q_OBJECT
public:
    enum class ShadowEdge : int { all = 0, top = 1, left = 2, right = 3, bottom = 4 };

    static constexpr qreal kRadius = 3;

    EditorShadow(ShadowEdge edge, const QColor& color, qreal opacity, qreal width, QObject* parent = nullptr);

    // Gives the view its shadow, in place of an earlier one.
    static void addShadow(QWidget* view, ShadowEdge edge, const QColor& color, qreal opacity, qreal width);
    // The shadow's rectangle around bounds of that size; width is how far it reaches out.
    static QRectF shadowRect(ShadowEdge edge, const QSizeF& bounds, qreal width);

    QRectF boundingRectFor(const QRectF& rect) const override;

protected:
    void draw(QPainter* painter) override;

private:
    ShadowEdge m_edge;
    QColor m_color;
    qreal m_width;
};

} // namespace corvana
