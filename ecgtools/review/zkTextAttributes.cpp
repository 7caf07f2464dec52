#include "ecgtools/review/zkTextAttributes.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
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
    const QRectF line = wholeLine(rect, m_font, Qt::AlignTop);
    if (m_background.alpha() > 0)
        painter.fillRect(painter.boundingRect(line, flags, text).adjusted(-kBoxMargin, -kBoxMargin, kBoxMargin, kBoxMargin),
                         m_background);
    painter.setPen(m_color);
    painter.drawText(line, flags, text);
    painter.restore();
}

QRectF zkTextAttributes::wholeLine(const QRectF& rect, const QFont& font, Qt::Alignment alignment)
{
    const QFontMetricsF metrics(font);
    if (rect.height() >= metrics.height())
        return rect;
    // From the tallest Latin letter down to the deepest one, from the baseline.
    const QRectF letters = metrics.tightBoundingRect(QStringLiteral("Hldgjpqy"));
    qreal baseline = rect.top() + metrics.ascent();
    if (alignment & Qt::AlignBottom)
        baseline = rect.bottom() - metrics.descent();
    else if (alignment & Qt::AlignVCenter)
        baseline = rect.center().y() - metrics.height() / 2 + metrics.ascent();
    baseline = std::min(std::max(baseline, rect.top() - letters.top()), rect.bottom() - letters.bottom());
    return QRectF(rect.left(), baseline - metrics.ascent(), rect.width(), metrics.height());
}

} // namespace corvana
