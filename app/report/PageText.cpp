/*
 * Keeps positioned texts in a QImage's text metadata, one line an item under a single key.
 * Attaching replaces what that key held, so carrying texts over reads the page's own first,
 * appends the scaled ones and attaches the joined list.
 */
#include "app/report/PageText.h"

#include <QStringList>

namespace corvana {

// One line an item: "x y width height<TAB>text", the text on one line.
void PageText::attach(QImage& page, const QList<Item>& items)
{
    QStringList lines;
    for (const Item& item : items) {
        // Tabs and line breaks become single spaces here, so no text can break the line format
        // that of() splits on.
        QString text = item.text.simplified();
        if (text.isEmpty())
            continue;
        lines.append(QStringLiteral("%1 %2 %3 %4\t%5")
                         .arg(item.rect.x())
                         .arg(item.rect.y())
                         .arg(item.rect.width())
                         .arg(item.rect.height())
                         .arg(text));
    }
    page.setText(QString::fromLatin1(kKey), lines.join(u'\n'));
}

QList<PageText::Item> PageText::of(const QImage& page)
{
    QList<Item> items;
    const QString stored = page.text(QString::fromLatin1(kKey));
    for (const QString& line : stored.split(u'\n', Qt::SkipEmptyParts)) {
        const qsizetype tab = line.indexOf(u'\t');
        const QStringList numbers = line.left(tab).split(u' ');
        // A malformed line is dropped alone; the others still load.
        if (tab < 0 || numbers.size() != 4)
            continue;
        items.append({QRectF(numbers[0].toDouble(), numbers[1].toDouble(), numbers[2].toDouble(), numbers[3].toDouble()),
                      line.mid(tab + 1)});
    }
    return items;
}

void PageText::carry(QImage& page, const QImage& from, const QRectF& target)
{
    const QList<Item> carried = of(from);
    if (carried.isEmpty() || from.isNull())
        return;
    // A picture 800 wide drawn 400 wide at x 100 gives sx 0.5: an item at x 40 lands at 120.
    const qreal sx = target.width() / from.width();
    const qreal sy = target.height() / from.height();
    QList<Item> items = of(page);
    for (const Item& item : carried)
        items.append({QRectF(target.x() + item.rect.x() * sx, target.y() + item.rect.y() * sy, item.rect.width() * sx,
                             item.rect.height() * sy),
                      item.text});
    attach(page, items);
}

} // namespace corvana
