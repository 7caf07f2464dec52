#include "ecgtools/controls/NameLines.h"

#include <QFontMetricsF>

#include <algorithm>

namespace corvana {

NameLines::Set NameLines::fit(const QString& first, const QString& last, const QFont& font, const QSizeF& box,
                              int smallest)
{
    const QStringList parts{first.trimmed(), last.trimmed()};
    const QString whole = parts.join(QLatin1Char(' ')).trimmed();
    // Larger letters first; at one size, one line before two.
    QList<QStringList> choices{{whole}};
    if (!parts[0].isEmpty() && !parts[1].isEmpty())
        choices.append(parts);
    Set set;
    set.font = font;
    const int largest = std::max(1, font.pixelSize());
    for (int size = largest; size >= std::clamp(smallest, 1, largest); --size) {
        set.font.setPixelSize(size);
        const QFontMetricsF metrics(set.font);
        set.lineHeight = metrics.lineSpacing();
        for (const QStringList& lines : std::as_const(choices)) {
            const bool fits = qreal(lines.size()) * set.lineHeight <= box.height() &&
                              std::all_of(lines.begin(), lines.end(), [&](const QString& line) {
                                  return metrics.horizontalAdvance(line) <= box.width();
                              });
            if (fits) {
                set.lines = lines;
                return set;
            }
        }
    }
    // At the smallest size the lines the box has room for, each shortened to its width.
    const QFontMetricsF metrics(set.font);
    set.lines = 2 * set.lineHeight <= box.height() ? choices.last() : choices.first();
    for (QString& line : set.lines)
        line = metrics.elidedText(line, Qt::ElideRight, box.width());
    set.cut = true;
    return set;
}

} // namespace corvana
