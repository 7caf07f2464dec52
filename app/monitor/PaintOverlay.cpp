/*
 * Hands each paint event to the function given at construction, with an antialiased painter
 * already open on the widget.
 */
#include "app/monitor/PaintOverlay.h"

#include <QPainter>

namespace corvana {

PaintOverlay::PaintOverlay(Painter painter, QWidget* parent)
    : QWidget(parent)
    , painter_(std::move(painter))
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void PaintOverlay::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter_(painter);
}

} // namespace corvana
