#include "ecgtools/review/zkTextAttributes.h"

#include <QPainter>

#include <utility>

namespace corvana {

zkTextAttributes::zkTextAttributes(QFont font, QColor color, Qt::Alignment alignment, QColor background)
    : m_font(std::move(font)), m_color(std::move(color)), m_alignment(alignment),
      m_background(std::move(background))
{
}

void zkTextAttributes::draw(QPainter& painter, const QRectF& rect, const QString& text) const
{
    painter.save();
    if (m_background.alpha() > 0)
        painter.fillRect(rect, m_background);
    painter.setFont(m_font);
    painter.setPen(m_color);
    painter.drawText(rect, static_cast<int>(m_alignment | Qt::AlignTop | Qt::TextSingleLine), text);
    painter.restore();
}

} // namespace corvana
