#include "ecgtools/realtime/FloatFrameWidget.h"

#include <QPainter>

#include <cmath>

namespace corvana {

FloatFrameWidget::FloatFrameWidget(QWidget* parent)
    : QWidget(parent)
{
}

void FloatFrameWidget::setFrameRect(const QRectF& frame)
{
    m_frame = frame;
    setGeometry(wholePointRect(frame));
}

QPointF FloatFrameWidget::frameOffset() const
{
    return {m_frame.x() - std::floor(m_frame.x()), m_frame.y() - std::floor(m_frame.y())};
}

QRect FloatFrameWidget::wholePointRect(const QRectF& r)
{
    const int left = static_cast<int>(std::floor(r.left()));
    const int top = static_cast<int>(std::floor(r.top()));
    const int right = static_cast<int>(std::ceil(r.right()));
    const int bottom = static_cast<int>(std::ceil(r.bottom()));
    return {left, top, right - left, bottom - top};
}

void FloatFrameWidget::alignToFrame(QPainter& painter) const
{
    painter.translate(frameOffset());
}

} // namespace corvana
