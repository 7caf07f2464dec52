#pragma once

#include <QWidget>

#include <functional>

class QPainter;

namespace corvana {

// A transparent, touch-through child that paints with its owner's function: lets a view draw
// curves above its own child widgets. Main thread.
class PaintOverlay : public QWidget
{
    Q_OBJECT
public:
    using Painter = std::function<void(QPainter&)>;

    PaintOverlay(Painter painter, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Painter painter_;
};

} // namespace corvana
