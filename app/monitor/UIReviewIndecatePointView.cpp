/*
 * Paints a ring as two antialiased ellipses, the coloured one filling the widget and a white one
 * over its middle; setting a colour asks for a repaint.
 */
#include "app/monitor/UIReviewIndecatePointView.h"

#include <QPainter>

namespace corvana {

namespace {

constexpr qreal kCentre = 8;

} // namespace

UIReviewIndecatePointView::UIReviewIndecatePointView(const QRectF& frame, float scale, QWidget* parent)
    : QWidget(parent)
    , scale_(scale)
{
    setGeometry(frame.toRect());
    setAttribute(Qt::WA_TranslucentBackground);
}

void UIReviewIndecatePointView::setColor(const QColor& color)
{
    color_ = color;
    update();
}

void UIReviewIndecatePointView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(color_);
    painter.drawEllipse(QRectF(rect()));
    // At scale 1 in a 20-pixel view the white disc is 8 wide and starts at 6, leaving a band of 6.
    const qreal side = kCentre * scale_;
    painter.setBrush(Qt::white);
    painter.drawEllipse(QRectF(width() / 2.0 - side / 2, height() / 2.0 - side / 2, side, side));
}

} // namespace corvana
