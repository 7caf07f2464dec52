#pragma once

#include <QColor>
#include <QWidget>

namespace corvana {

// A plain view with a fill, rounded corners and a border drawn inside its bounds, the way
// the standard controls frame their blocks.
// Main thread only.
class StandardFramedView : public QWidget
{
    Q_OBJECT
public:
    explicit StandardFramedView(QWidget* parent = nullptr);

    void setFillColor(const QColor& color);
    QColor fillColor() const { return m_fill; }
    void setCornerRadius(qreal radius);
    qreal cornerRadius() const { return m_radius; }
    void setBorder(const QColor& color, qreal width);
    QColor borderColor() const { return m_borderColor; }
    qreal borderWidth() const { return m_borderWidth; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_fill;
    QColor m_borderColor;
    qreal m_radius = 0;
    qreal m_borderWidth = 0;
};

} // namespace corvana
