#include "ecgtools/realtime/UIECGBackgroundView.h"

#include "ecgtools/realtime/FloatFrameWidget.h"

#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>

UIECGBackgroundView::UIECGBackgroundView(QWidget* parent)
    : QWidget(parent)
{
    // Transparent until a paper colour is set: the stored white default is not applied.
    setAutoFillBackground(false);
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
    QPalette pal = palette();
    pal.setColor(QPalette::Window, color);
    setPalette(pal);
    setAutoFillBackground(true);
}

void UIECGBackgroundView::setBg10mmColor(const QColor& color)
{
    m_bg10mmColor = color;
    update();
}

void UIECGBackgroundView::setBg5mmColor(const QColor& color)
{
    m_bg5mmColor = color;
    update();
}

void UIECGBackgroundView::setBg1mmColor(const QColor& color)
{
    m_bg1mmColor = color;
    update();
}

void UIECGBackgroundView::setBg10mmWidth(double width)
{
    m_bg10mmWidth = width;
    update();
}

void UIECGBackgroundView::setBg5mmWidth(double width)
{
    m_bg5mmWidth = width;
    update();
}

void UIECGBackgroundView::setBg1mmWidth(double width)
{
    m_bg1mmWidth = width;
    update();
}

void UIECGBackgroundView::setPixPermm(float pixPermm)
{
    m_pixPermm = pixPermm;
    update();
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
    painter.setRenderHint(QPainter::Antialiasing);
    // Each exposed rectangle on its own: the sweep repaints narrow strips of several rows at once,
    // and stroking every line of the paper for each took most of the painting time.
    for (const QRect& exposed : event->region()) {
        painter.setClipRect(exposed);
        // Finer lines first so the 5 and 10 mm lines lie over them.
        drawLines(painter, exposed, 1, m_bg1mmColor, m_bg1mmWidth);
        drawLines(painter, exposed, 5, m_bg5mmColor, m_bg5mmWidth);
        drawLines(painter, exposed, 10, m_bg10mmColor, m_bg10mmWidth);
    }
}

void UIECGBackgroundView::drawLines(QPainter& painter, const QRectF& exposed, float spacingMm,
                                    const QColor& color, double width) const
{
    // A kind with no colour (the real-time view's 10 mm lines until the screen sets them) is left out.
    if (!color.isValid())
        return;
    const float w = static_cast<float>(this->width());
    const float h = static_cast<float>(this->height());
    const float spacing = m_pixPermm * spacingMm;
    // Only the lines that reach the exposed area.
    const QRectF reach = exposed.adjusted(-width, -width, width, width);
    QPainterPath lines;
    for (float x : linePositions(w, spacing)) {
        if (x < reach.left() || x > reach.right())
            continue;
        lines.moveTo(x, 1);
        lines.lineTo(x, h);
    }
    for (float y : linePositions(h, spacing)) {
        if (y < reach.top() || y > reach.bottom())
            continue;
        lines.moveTo(1, y);
        lines.lineTo(w, y);
    }
    painter.strokePath(lines, QPen(color, width));
}
