#pragma once

#include <QPainterPath>
#include <QPen>
#include <QWidget>

namespace corvana {

// The median-beat traces of the wave mark editor between its paper and its marks: the other
// leads light below, the chosen ones dark above. Paths are in the parent's coordinates.
class StaticTraceLayer : public QWidget
{
    Q_OBJECT
public:
    StaticTraceLayer(const QRect& frame, QWidget* parent);

    void setTraces(const QPainterPath& other, const QPen& otherPen, const QPainterPath& chosen, const QPen& chosenPen);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPainterPath other_;
    QPainterPath chosen_;
    QPen otherPen_;
    QPen chosenPen_;
};

} // namespace corvana
