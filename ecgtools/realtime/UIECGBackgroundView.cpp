#include "ecgtools/realtime/UIECGBackgroundView.h"

#include "ecgtools/realtime/FloatFrameWidget.h"

#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace corvana {

UIECGBackgroundView::UIECGBackgroundView(QWidget* parent)
    : QWidget(parent)
{
}

UIECGBackgroundView::UIECGBackgroundView(const QRectF& frame, QWidget* parent)
    : UIECGBackgroundView(parent)
{
    setFrame(frame);
}

void UIECGBackgroundView::setFrame(const QRectF& frame)
{
    setGeometry(corvana::FloatFrameWidget::wholePointRect(frame));
    update();
}

void UIECGBackgroundView::setBackground_color(const QColor& color)
{
    m_backgroundColor = color;
    m_paperSet = true;
    // Opaque paper covers all beneath it, which then need not be painted at every repaint.
    setAttribute(Qt::WA_OpaquePaintEvent, opaquePaper());
    dropLines();
}

bool UIECGBackgroundView::opaquePaper() const
{
    return m_paperSet && m_backgroundColor.alpha() == 255;
}

void UIECGBackgroundView::setBg10mmColor(const QColor& color)
{
    m_bg10mmColor = color;
    dropLines();
}

void UIECGBackgroundView::setBg5mmColor(const QColor& color)
{
    m_bg5mmColor = color;
    dropLines();
}

void UIECGBackgroundView::setBg1mmColor(const QColor& color)
{
    m_bg1mmColor = color;
    dropLines();
}

void UIECGBackgroundView::setBg10mmWidth(double width)
{
    m_bg10mmWidth = width;
    dropLines();
}

void UIECGBackgroundView::setBg5mmWidth(double width)
{
    m_bg5mmWidth = width;
    dropLines();
}

void UIECGBackgroundView::setBg1mmWidth(double width)
{
    m_bg1mmWidth = width;
    dropLines();
}

void UIECGBackgroundView::setPixPermm(float pixPermm)
{
    m_pixPermm = pixPermm;
    dropLines();
}

std::vector<float> UIECGBackgroundView::linePositions(float length, float spacing)
{
    std::vector<float> positions;
    if (length <= 1 || spacing <= 0)
        return positions;
    for (float p = 1; p < length; p += spacing)
        positions.push_back(p);
    return positions;
}

void UIECGBackgroundView::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    // Device pixels per point: the screen's, a rendered picture's, or a print's.
    const qreal ratio = painter.deviceTransform().m11();
    fitLines(ratio);
    const bool paperInPicture = opaquePaper();
    // Each exposed rectangle on its own, clipped to itself: the raster engine then fills and
    // copies whole blocks instead of blending span by span.
    for (const QRect& exposed : event->region()) {
        painter.setClipRect(exposed);
        if (m_paperSet && !paperInPicture)
            painter.fillRect(exposed, m_backgroundColor);
        const QRectF source(exposed.x() * ratio, exposed.y() * ratio, exposed.width() * ratio,
                            exposed.height() * ratio);
        painter.drawImage(QRectF(exposed), m_lines, source);
    }
}

void UIECGBackgroundView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    dropLines();
}

void UIECGBackgroundView::fitLines(qreal ratio)
{
    const QSize size(static_cast<int>(std::ceil(width() * ratio)), static_cast<int>(std::ceil(height() * ratio)));
    if (m_lines.size() == size && m_lines.devicePixelRatio() == ratio)
        return;
    // Opaque paper goes into the picture: copying it then needs no blending.
    const bool paperInPicture = opaquePaper();
    m_lines = QImage(size, paperInPicture ? QImage::Format_RGB32 : QImage::Format_ARGB32_Premultiplied);
    m_lines.setDevicePixelRatio(ratio);
    m_lines.fill(paperInPicture ? m_backgroundColor : QColor(Qt::transparent));
    QPainter painter(&m_lines);
    painter.setRenderHint(QPainter::Antialiasing);
    // Finer lines first so the 5 and 10 mm lines lie over them.
    drawLines(painter, 1, m_bg1mmColor, m_bg1mmWidth);
    drawLines(painter, 5, m_bg5mmColor, m_bg5mmWidth);
    drawLines(painter, 10, m_bg10mmColor, m_bg10mmWidth);
}

void UIECGBackgroundView::dropLines()
{
    m_lines = QImage();
    update();
}

void UIECGBackgroundView::drawLines(QPainter& painter, float spacingMm, const QColor& color, double width) const
{
    // A kind with no colour (the real-time view's 10 mm lines until the screen sets them) is left out.
    if (!color.isValid())
        return;
    const float w = static_cast<float>(this->width());
    const float h = static_cast<float>(this->height());
    const float spacing = m_pixPermm * spacingMm;
    QPainterPath lines;
    for (float x : linePositions(w, spacing)) {
        lines.moveTo(x, 1);
        lines.lineTo(x, h);
    }
    for (float y : linePositions(h, spacing)) {
        lines.moveTo(1, y);
        lines.lineTo(w, y);
    }
    painter.strokePath(lines, QPen(color, width));
}

} // namespace corvana
