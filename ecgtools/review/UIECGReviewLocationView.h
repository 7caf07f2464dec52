#pragma once

#include <QColor>
#include <QWidget>

#include <functional>

namespace corvana {

// The location bar over the rhythm strip: marks the part of the record the short-lead
// columns show; dragged sideways it reports its position 0 (left end, at minX) to 1
// (right edge at the parent's edge). Main thread only.
class UIECGReviewLocationView : public QWidget
{
public:
    using Handler = std::function<void(float position)>;

    explicit UIECGReviewLocationView(const QRect& frame, QWidget* parent = nullptr);

    void setMinX(float minX) { m_minX = minX; }
    float minX() const { return m_minX; }
    void setHandler(Handler handler) { m_handler = std::move(handler); }
    const Handler& handler() const { return m_handler; }
    void setBorderWidth(float width);
    float borderWidth() const { return m_borderWidth; }

    // Moves the bar by dx within [minX, parent width − bar width] and reports the new position.
    void dragBy(float dx);
    // Position 0..1 of a bar at x; 0 when the bar has no room to move.
    float positionAt(float x) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    float parentWidth() const;

    float m_minX = 0;
    float m_borderWidth = 2;
    float m_lastPointerX = 0;
    Handler m_handler;
};

} // namespace corvana
