#include "ecgtools/controls/UIStandardTableViewCell.h"

#include "ecgtools/controls/StandardPalette.h"

#include <QPainter>
#include <QtMath>

namespace corvana {

namespace {

constexpr qreal kTextInset = 15; // the platform's row text inset

} // namespace

UIStandardTableViewCell::UIStandardTableViewCell(const QFont& font, qreal rowHeight, QObject* parent)
    : QStyledItemDelegate(parent)
    , m_font(font)
    , m_rowHeight(rowHeight)
{
}

void UIStandardTableViewCell::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                    const QModelIndex& index) const
{
    const bool selected = option.state & QStyle::State_Selected;
    painter->fillRect(option.rect, selected ? selectedColor() : QColor(Qt::white));
    painter->setFont(m_font);
    painter->setPen(Qt::black);
    painter->drawText(QRectF(option.rect).adjusted(kTextInset, 0, -kTextInset, 0),
                      int(Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine), index.data().toString());
}

QSize UIStandardTableViewCell::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const
{
    return QSize(option.rect.width(), qRound(m_rowHeight));
}

} // namespace corvana
