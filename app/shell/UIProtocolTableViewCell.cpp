/*
 * Paints the rows of the protocol list and measures those that carry a reason. A row without text
 * under kFaultRole is left to the stock delegate; otherwise the name is painted in the top strip
 * and the reason wrapped below it. Measuring and painting both take the text's place from
 * faultRect(), so they agree as long as the width measured with is the width of the row shown.
 */
#include "app/shell/UIProtocolTableViewCell.h"

#include "app/shell/UIProtocolListTableViewController.h"
#include "ecgtools/controls/StandardFonts.h"
#include "ecgtools/controls/UIStandardEditTableViewCell.h"

#include <QFontMetrics>
#include <QPainter>

namespace corvana {

namespace {

// Design units, times the scale.
constexpr qreal kTextInset = 20; // from the row's sides, as the name's padding
// Smaller than the plain row height of 50, so the reason starts within the lower edge of the
// name's strip.
constexpr qreal kFaultTop = 44;  // the name keeps the top of a row's height
constexpr qreal kFaultBottom = 10;
// The value has no alpha part; QColor ignores that part of a QRgb and makes the colour opaque.
constexpr QRgb kFaultColour = 0xec6075;

} // namespace

UIProtocolTableViewCell::UIProtocolTableViewCell(float scale, QObject* parent)
    : QStyledItemDelegate(parent)
    , scale_(scale)
    , faultFont_(StandardFonts::regular(kFaultTextSize * scale))
{
}

QRect UIProtocolTableViewCell::faultRect(const QRect& row) const
{
    const int inset = int(kTextInset * scale_);
    return row.adjusted(inset, int(kFaultTop * scale_), -inset, -int(kFaultBottom * scale_));
}

int UIProtocolTableViewCell::heightWithFault(const QString& fault, int width) const
{
    const QRect text = faultRect(QRect(0, 0, width, 0));
    // Only the width limits the text; the zero height lets it run down as far as it needs. At
    // scale 1 a row of 296 leaves 256 for the text, and a reason 40 high gives 54 + 40 = 94.
    const QRect needed = QFontMetrics(faultFont_).boundingRect(QRect(0, 0, text.width(), 0), Qt::TextWordWrap, fault);
    return int(std::ceil((kFaultTop + kFaultBottom) * scale_)) + needed.height();
}

void UIProtocolTableViewCell::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                    const QModelIndex& index) const
{
    const QString fault = index.data(kFaultRole).toString();
    if (fault.isEmpty()) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    QStyleOptionViewItem name(option);
    // The name is painted as if the row had the plain height; in the full one it would be centred
    // and run into the reason.
    name.rect.setHeight(int(UIProtocolListTableViewController::kRowHeight * scale_));
    QStyledItemDelegate::paint(painter, name, index);
    UIStandardEditTableViewCell::drawText(*painter, QRectF(faultRect(option.rect)),
                                          int(Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap), fault, faultFont_,
                                          QColor(kFaultColour));
}

} // namespace corvana
