#include "ecgtools/review/UIECGReviewLocationView.h"

#include "ecgtools/util/Tolvane.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace corvana {

namespace {
constexpr float kFillAlpha = 0.05f;
} // namespace

UIECGReviewLocationView::UIECGReviewLocationView(const QRect& frame, QWidget* parent) : QWidget(parent)
{
    setGeometry(frame);
}

void UIECGReviewLocationView::setBorderWidth(float width)
{
    m_borderWidth = width;
    update();
}

float UIECGReviewLocationView::parentWidth() const
{
    return parentWidget() ? static_cast<float>(parentWidget()->width()) : static_cast<float>(width());
}

float UIECGReviewLocationView::positionAt(float x) const
{
    // A bar as wide as the track (or wider) has nowhere to go: it shows the start.
    const float track = parentWidth() - static_cast<float>(width()) - m_minX;
    if (track <= 0)
        return 0;
    return std::clamp((x - m_minX) / track, 0.0f, 1.0f);
}

void UIECGReviewLocationView::dragBy(float dx)
{
    const float barWidth = static_cast<float>(width());
    float x = std::max(m_minX, static_cast<float>(geometry().x()) + dx);
    if (x + barWidth >= parentWidth())
        x = parentWidth() - barWidth;
    move(static_cast<int>(x), y());
    if (m_handler)
        m_handler(positionAt(x));
}

void UIECGReviewLocationView::mousePressEvent(QMouseEvent* event)
{
    m_lastPointerX = static_cast<float>(event->scenePosition().x());
}

void UIECGReviewLocationView::mouseMoveEvent(QMouseEvent* event)
{
    const float pointerX = static_cast<float>(event->scenePosition().x());
    dragBy(pointerX - m_lastPointerX);
    m_lastPointerX = pointerX;
}

void UIECGReviewLocationView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Tolvane::colorFromHEXString(QStringLiteral("047b7c"), kFillAlpha));
    if (m_borderWidth <= 0)
        return;
    const qreal inset = m_borderWidth / 2.0;
    painter.setPen(QPen(Tolvane::colorFromHEXString(QStringLiteral("168082")), m_borderWidth));
    painter.drawRect(QRectF(rect()).adjusted(inset, inset, -inset, -inset));
}

} // namespace corvana
