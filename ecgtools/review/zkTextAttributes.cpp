#include "ecgtools/review/zkTextAttributes.h"

#include <QPainter>

#include <utility>

namespace corvana {

namespace {
constexpr qreal kBoxMargin = 1; // beyond the glyphs' antialiased edges
} // namespace

zkTextAttributes::zkTextAttributes(QFont font, QColor color, Qt::Alignment alignment, QColor background)
    : m_font(std::move(font)), m_color(std::move(color)), m_alignment(alignment),
      m_background(std::move(background))
{
}

void zkTextAttributes::draw(QPainter& painter, const QRectF& rect, const QString& text) const
{
    painter.save();
    painter.setFont(m_font);
    const int flags = static_cast<int>(m_alignment | Qt::AlignTop | Qt::TextSingleLine);
    // The background is a box around the text only, so that it hides no more of a trace than
    // the text needs to be read.
    if (m_background.alpha() > 0)
        painter.fillRect(painter.boundingRect(rect, flags, text).adjusted(-kBoxMargin, -kBoxMargin, kBoxMargin, kBoxMargin), m_background);
    painter.setPen(m_color);
    painter.drawText(rect, flags, text);
    painter.restore();
}

} // namespace corvana
