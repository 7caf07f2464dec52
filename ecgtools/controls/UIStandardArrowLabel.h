#pragma once

#include <QColor>
#include <QPainterPath>
#include <QRectF>
#include <QWidget>

#include <cstdint>
#include <optional>

class QLabel;

namespace corvana {

// A coloured tag with a pointer on its right side (heart-rate and METs marks), or mirrored with
// the pointer on its left. Style 0:
// rounded body and blunt pointer; style 1: square right side and sharp pointer. The
// outline is built at the first draw and kept until a colour, width, radius or frame
// change; a style change alone does not rebuild it.
// Main thread only.
class UIStandardArrowLabel : public QWidget
{
    Q_OBJECT
public:
    explicit UIStandardArrowLabel(const QRectF& frame, QWidget* parent = nullptr);

    void setBgColor(const QColor& color);
    QColor bgColor() const { return m_bgColor; }
    void setBgWidth(float width);
    float bgWidth() const { return m_bgWidth; }
    void setRadius(float radius);
    float radius() const { return m_radius; }
    void setStyle(int64_t style) { m_style = style; }
    int64_t style() const { return m_style; }
    // Mirrored: the body on the right, the pointer on the left.
    void setPointsLeft(bool left);
    bool pointsLeft() const { return m_pointsLeft; }
    void setFrame(const QRectF& frame);

    QLabel* textLabel() const { return m_textLabel; }
    // The outline of the last draw, if one is cached.
    std::optional<QPainterPath> path() const { return m_path; }
    // Drops the cached outline and asks for a redraw.
    void refresh();
    // The outline for a body width, full size, corner radius and style.
    static QPainterPath outline(qreal bodyWidth, const QSizeF& size, qreal radius, int64_t style);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::optional<QPainterPath> m_path;
    QSize m_pathSize;
    float m_bgWidth;
    float m_radius;
    int64_t m_style = 0;
    bool m_pointsLeft = false;
    QLabel* m_textLabel;
    QColor m_bgColor;
};

} // namespace corvana
