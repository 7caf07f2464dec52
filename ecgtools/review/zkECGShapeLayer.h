#pragma once

#include <QColor>
#include <QPainterPath>
#include <QWidget>

namespace corvana {

// A transparent overlay that strokes one path: the trace layer of the ECG views.
// Lets every mouse event through to what lies beneath. Main thread only.
class zkECGShapeLayer : public QWidget
{
public:
    explicit zkECGShapeLayer(QWidget* parent = nullptr);

    void setPath(const QPainterPath& path);
    void setLineWidth(float width);
    void setStrokeColor(const QColor& color);

    const QPainterPath& path() const { return m_path; }
    float lineWidth() const { return m_lineWidth; }
    const QColor& strokeColor() const { return m_strokeColor; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPainterPath m_path;
    float m_lineWidth = 1;
    QColor m_strokeColor{Qt::black};
};

} // namespace corvana
