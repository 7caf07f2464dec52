/*
 * Draws a caption word by word instead of as one string, with paintEvent taking each word's left
 * edge from wordPositions. Both split the current text with the same helper, so position k belongs
 * to word k.
 */
#include "app/stview/STCaptionLabel.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QRegularExpression>

namespace corvana {

namespace {

// The words of the caption with the number of blanks after each.
QList<std::pair<QString, int>> words(const QString& text)
{
    QList<std::pair<QString, int>> made;
    static const QRegularExpression kWord(QStringLiteral("(\\S+)( *)"));
    for (auto match = kWord.globalMatch(text); match.hasNext();) {
        const QRegularExpressionMatch word = match.next();
        made.append({word.captured(1), int(word.capturedLength(2))});
    }
    return made;
}

} // namespace

STCaptionLabel::STCaptionLabel(float blankWidth, QWidget* parent)
    : QLabel(parent)
    , blankWidth_(blankWidth)
{
}

QList<qreal> STCaptionLabel::wordPositions() const
{
    const QFontMetricsF metrics(font());
    const auto all = words(text());
    QList<qreal> positions;
    // Layout runs leftwards from the right edge, taking off each word's trailing blanks and then
    // its own advance. With width 100, blanks of 5 and "A   B" with letters 10 wide, B starts at
    // 90 and A at 90 - 15 - 10 = 65.
    qreal right = width();
    for (auto word = all.rbegin(); word != all.rend(); ++word) {
        right -= word->second * blankWidth_;
        right -= metrics.horizontalAdvance(word->first);
        positions.prepend(right);
    }
    return positions;
}

void STCaptionLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setFont(font());
    painter.setPen(palette().color(QPalette::WindowText));
    const auto all = words(text());
    const QList<qreal> positions = wordPositions();
    for (qsizetype k = 0; k < all.size(); ++k)
        painter.drawText(QRectF(positions[k], 0, width(), height()), Qt::AlignLeft | Qt::AlignVCenter, all[k].first);
}

} // namespace corvana
