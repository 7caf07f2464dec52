#include "ecgtools/controls/NameLinesView.h"

#include "ecgtools/controls/StandardTextLabel.h"

#include <QLabel>

namespace corvana {

NameLinesView::NameLinesView(const char* colorHex, Qt::Alignment alignment, QWidget* parent)
    : QWidget(parent)
    , colorHex_(colorHex)
    , alignment_(alignment)
{
}

void NameLinesView::showName(const QString& first, const QString& last, const QFont& font, const QFont& floor,
                             qreal room)
{
    set_ = NameLines::fit(first, last, font, floor, QSizeF(width(), room));
    const QString tip = set_.cut ? set_.whole : QString();
    for (int i = 0; i < set_.lines.size(); ++i) {
        QLabel* line = lineLabel(i);
        line->setFont(set_.font);
        line->setText(set_.lines[i]);
        line->setToolTip(tip);
        line->setGeometry(0, i * set_.lineHeight, width(), set_.lineHeight);
        line->show();
    }
    for (qsizetype i = set_.lines.size(); i < labels_.size(); ++i) {
        labels_[i]->clear();
        labels_[i]->hide();
    }
    setToolTip(tip);
    resize(width(), int(set_.lines.size()) * set_.lineHeight);
}

QList<QLabel*> NameLinesView::lines() const
{
    return labels_.mid(0, set_.lines.size());
}

QLabel* NameLinesView::lineLabel(int index)
{
    while (labels_.size() <= index)
        labels_ << makeStandardTextLabel(this, QRectF(), colorHex_, QString(), alignment_, font());
    return labels_[index];
}

} // namespace corvana
