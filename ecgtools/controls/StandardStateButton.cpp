#include "ecgtools/controls/StandardStateButton.h"

#include "ecgtools/controls/StandardGeometry.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>

namespace corvana {

StandardStateButton::StandardStateButton(const QRectF& frame, QWidget* parent)
    : QAbstractButton(parent)
{
    setGeometry(corvana::widgetRect(frame));
}

void StandardStateButton::setFrame(const QRectF& frame)
{
    setGeometry(corvana::widgetRect(frame));
}

void StandardStateButton::setBackgroundImage(const QImage& image, ControlState state, std::optional<qreal> leftCap)
{
    m_backgrounds[index(state)] = Background{image, leftCap};
    update();
}

QImage StandardStateButton::backgroundImage(ControlState state) const
{
    return m_backgrounds[index(state)].image;
}

void StandardStateButton::setImage(const QImage& image, ControlState state)
{
    m_images[index(state)] = image;
    update();
}

QImage StandardStateButton::image(ControlState state) const
{
    return m_images[index(state)];
}

void StandardStateButton::setTitleColor(const QColor& color, ControlState state)
{
    m_titleColors[index(state)] = color;
    update();
}

QColor StandardStateButton::titleColor(ControlState state) const
{
    return m_titleColors[index(state)];
}

void StandardStateButton::setTitleInsets(const QMarginsF& insets)
{
    m_titleInsets = insets;
    update();
}

void StandardStateButton::setContentAlignment(Qt::Alignment alignment)
{
    m_alignment = alignment;
    update();
}

void StandardStateButton::setFaceColor(const QColor& color)
{
    m_faceColor = color;
    update();
}

void StandardStateButton::setCornerRadius(qreal radius)
{
    m_cornerRadius = radius;
    update();
}

void StandardStateButton::setBorderColor(const QColor& color)
{
    m_borderColor = color;
    update();
}

void StandardStateButton::setBorderWidth(qreal width)
{
    m_borderWidth = width;
    update();
}

void StandardStateButton::setClipsToBounds(bool clips)
{
    m_clips = clips;
    update();
}

void StandardStateButton::setSelected(bool selected)
{
    m_selected = selected;
    update();
}

ControlState StandardStateButton::currentState() const
{
    if (!isEnabled())
        return ControlState::Disabled;
    if (isDown())
        return ControlState::Highlighted;
    return m_selected ? ControlState::Selected : ControlState::Normal;
}

const StandardStateButton::Background& StandardStateButton::backgroundFor(ControlState state) const
{
    const Background& own = m_backgrounds[index(state)];
    return own.image.isNull() ? m_backgrounds[index(ControlState::Normal)] : own;
}

void StandardStateButton::drawBackground(QPainter& painter, const Background& background) const
{
    const QImage& image = background.image;
    if (image.isNull())
        return;
    if (!background.leftCap) {
        painter.drawImage(QRectF(rect()), image);
        return;
    }
    const qreal ratio = image.devicePixelRatio();
    const int capPx = std::min(qRound(*background.leftCap * ratio), image.width() - 1);
    const int rightPx = image.width() - capPx - 1;
    const qreal h = height();
    const qreal leftW = capPx / ratio;
    const qreal rightW = rightPx / ratio;
    painter.drawImage(QRectF(0, 0, leftW, h), image, QRectF(0, 0, capPx, image.height()));
    painter.drawImage(QRectF(leftW, 0, std::max<qreal>(0, width() - leftW - rightW), h), image,
                      QRectF(capPx, 0, 1, image.height()));
    if (rightPx > 0)
        painter.drawImage(QRectF(width() - rightW, 0, rightW, h), image,
                          QRectF(capPx + 1, 0, rightPx, image.height()));
}

void StandardStateButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), m_cornerRadius, m_cornerRadius);
    if (m_clips)
        painter.setClipPath(shape);
    if (m_faceColor.isValid())
        painter.fillPath(shape, m_faceColor);

    const ControlState state = currentState();
    drawBackground(painter, backgroundFor(state));

    QRectF content(rect());
    QImage image = m_images[index(state)];
    if (image.isNull())
        image = m_images[index(ControlState::Normal)];
    if (!image.isNull()) {
        const QSizeF size = image.deviceIndependentSize();
        const qreal x = (m_alignment & Qt::AlignLeft) ? 0 : (width() - size.width()) / 2;
        painter.drawImage(QPointF(x, (height() - size.height()) / 2), image);
        if (m_alignment & Qt::AlignLeft)
            content.setLeft(size.width());
    }

    if (!text().isEmpty()) {
        QColor color = m_titleColors[index(state)];
        if (!color.isValid())
            color = m_titleColors[index(ControlState::Normal)];
        painter.setPen(color.isValid() ? color : palette().buttonText().color());
        painter.setFont(font());
        const QRectF titleRect = content.marginsRemoved(m_titleInsets);
        const Qt::Alignment horizontal = m_alignment & Qt::AlignHorizontal_Mask;
        painter.drawText(titleRect, int(horizontal | Qt::AlignVCenter | Qt::TextSingleLine), text());
    }

    if (m_borderWidth > 0 && m_borderColor.isValid()) {
        // A layer border lies inside the bounds.
        const qreal half = m_borderWidth / 2;
        const qreal radius = std::max<qreal>(0, m_cornerRadius - half);
        painter.setClipping(false);
        painter.setPen(QPen(m_borderColor, m_borderWidth));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(QRectF(rect()).adjusted(half, half, -half, -half), radius, radius);
    }
}

void StandardStateButton::resizeEvent(QResizeEvent* event)
{
    QAbstractButton::resizeEvent(event);
    frameChanged();
}

void StandardStateButton::changeEvent(QEvent* event)
{
    QAbstractButton::changeEvent(event);
    if (event->type() == QEvent::EnabledChange)
        enabledChanged();
}

} // namespace corvana
