#include "ecgtools/controls/NameLines.h"

#include <QFontMetrics>
#include <QFontMetricsF>

#include <algorithm>

namespace corvana {

namespace {

constexpr QChar kHyphen = u'-';

// The pieces a line may end after: a word, or the part of a word up to and with its hyphen.
QStringList piecesOf(const QString& text)
{
    QStringList pieces;
    for (const QString& word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        qsizetype start = 0;
        for (qsizetype i = 0; i < word.size(); ++i) {
            if (word[i] == kHyphen && i + 1 < word.size()) {
                pieces << word.mid(start, i + 1 - start);
                start = i + 1;
            }
        }
        pieces << word.mid(start) + QLatin1Char(' ');
    }
    return pieces;
}

// As many pieces on each line as its width holds; a piece wider than that stands alone.
QStringList wrapped(const QString& text, const QFontMetrics& metrics, int width)
{
    QStringList lines;
    QString line;
    for (const QString& piece : piecesOf(text)) {
        const QString longer = line + piece;
        if (!line.isEmpty() && metrics.horizontalAdvance(longer.trimmed()) > width) {
            lines << line.trimmed();
            line = piece;
        } else {
            line = longer;
        }
    }
    if (!line.isEmpty())
        lines << line.trimmed();
    return lines;
}

// Lines put back together: one broken after a hyphen joins the next without a space.
QString joined(const QStringList& lines)
{
    QString text;
    for (const QString& line : lines)
        text += (text.isEmpty() || text.endsWith(kHyphen) ? QString() : QStringLiteral(" ")) + line;
    return text;
}

// Shortened to end in "…" within the width; the ellipsis may measure wider on its line than alone.
QString elided(const QString& line, const QFontMetrics& metrics, int width)
{
    QString shown = line;
    for (int room = width; room > 0 && metrics.horizontalAdvance(shown) > width; --room)
        shown = metrics.elidedText(line, Qt::ElideRight, room);
    return shown;
}

bool allFit(const QStringList& lines, const QFontMetrics& metrics, int width)
{
    return std::all_of(lines.begin(), lines.end(),
                       [&](const QString& line) { return metrics.horizontalAdvance(line) <= width; });
}

// The name's lines at one size, or none when it needs more than `most`.
QStringList linesAt(const QStringList& parts, const QString& whole, const QFontMetrics& metrics, int width,
                    int most)
{
    const QStringList wholeLines = wrapped(whole, metrics, width);
    QStringList partLines;
    for (const QString& part : parts)
        partLines << wrapped(part, metrics, width);
    // One line before two; on more, each part of the name starts its own line where that fits.
    QList<QStringList> choices{wholeLines};
    if (wholeLines.size() > 1)
        choices.prepend(partLines);
    for (const QStringList& lines : std::as_const(choices)) {
        if (lines.size() <= most && allFit(lines, metrics, width))
            return lines;
    }
    return {};
}

} // namespace

NameLines::Set NameLines::fit(const QString& first, const QString& last, const QFont& font, const QFont& floor,
                              const QSizeF& box)
{
    QStringList parts{first.simplified(), last.simplified()};
    parts.removeAll(QString());
    Set set;
    set.whole = parts.join(QLatin1Char(' '));
    set.font = font;
    set.lineHeight = QFontMetrics(font).height();
    if (parts.isEmpty())
        return set;
    const qreal floorCaps = QFontMetricsF(floor).capHeight();
    // Measured in whole pixels, as the labels that show the lines are.
    const int width = int(box.width());
    int most = 1;
    for (int size = std::max(1, font.pixelSize()); size >= 1; --size) {
        QFont sized = font;
        sized.setPixelSize(size);
        if (size < font.pixelSize() && QFontMetricsF(sized).capHeight() < floorCaps)
            break;
        const QFontMetrics metrics(sized);
        set.font = sized;
        set.lineHeight = metrics.height();
        most = std::max(1, int(box.height()) / set.lineHeight);
        set.lines = linesAt(parts, set.whole, metrics, width, most);
        if (!set.lines.isEmpty())
            return set;
    }
    // At the smallest size the lines the box has room for, the last carrying on to "…".
    const QFontMetrics metrics(set.font);
    const QStringList all = wrapped(set.whole, metrics, width);
    set.lines = all.mid(0, most - 1);
    set.lines << joined(all.mid(most - 1));
    for (QString& line : set.lines)
        line = elided(line, metrics, width);
    set.cut = true;
    return set;
}

} // namespace corvana
