#include "ecgtools/controls/UIStandardEditTableViewCell.h"

#include "ecgtools/controls/StandardFonts.h"
#include "ecgtools/controls/StandardPalette.h"

#include <QPainter>
#include <QPainterPath>
#include <QtMath>

namespace corvana {

namespace {

constexpr qreal kTextSize = 34;
constexpr qreal kRowHeight = 70;
constexpr qreal kLabelLeft = 15;
constexpr qreal kLabelHeight = 40;
constexpr qreal kCornerRadius = 10;

} // namespace

UIStandardEditTableViewCell::UIStandardEditTableViewCell(float scale, QObject* parent)
    : QStyledItemDelegate(parent)
    , m_scale(scale)
{
}

QString UIStandardEditTableViewCell::markedText(const QString& text)
{
    return QStringLiteral("\u2022  ") + text;
}

QRectF UIStandardEditTableViewCell::labelRect(const QRectF& row) const
{
    const qreal h = kLabelHeight * m_scale;
    return QRectF(row.x() + kLabelLeft * m_scale, row.y() + (row.height() - h) / 2, row.width() - kLabelLeft * m_scale,
                  h);
}

QFont UIStandardEditTableViewCell::font() const
{
    return StandardFonts::regular(kTextSize * m_scale);
}

qreal UIStandardEditTableViewCell::rowHeight() const
{
    return kRowHeight * m_scale;
}

void UIStandardEditTableViewCell::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                        const QModelIndex& index) const
{
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->fillRect(option.rect, Qt::white);
    if (option.state & QStyle::State_Selected) {
        QPainterPath band;
        band.addRoundedRect(QRectF(option.rect), kCornerRadius * m_scale, kCornerRadius * m_scale);
        painter->fillPath(band, palette::hex(palette::kSelectedRow));
    }
    drawText(*painter, labelRect(QRectF(option.rect)), int(Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine),
             markedText(index.data().toString()), font(), palette::hex(palette::kControlText));
    painter->restore();
}

void UIStandardEditTableViewCell::drawText(QPainter& painter, const QRectF& rect, int flags, const QString& text,
                                           const QFont& font, const QColor& colour)
{
    painter.save();
    painter.setFont(font);
    painter.setPen(colour);
    painter.drawText(rect, flags, text);
    painter.restore();
}

QSize UIStandardEditTableViewCell::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const
{
    return QSize(option.rect.width(), qRound(rowHeight()));
}

} // namespace corvana
