/*
 * Builds a card with headings and a scrolling list whose rows are created once; afterwards only
 * their texts change. setLead stores the record and calls reloadParameter, which reads the named
 * rows through the member pointers in kNamedRows and takes both name and value of the last two
 * from the record. cells_ runs parallel to the list, so a row number means the same in both.
 */
#include "app/resting/UIStaticParameterView.h"

#include "app/records/StaticAnalisysResultLead.h"
#include "app/resting/RestingRows.h"
#include "app/resting/UIStaticParameterTableViewCell.h"
#include "ecgtools/controls/StandardFonts.h"
#include "ecgtools/controls/StandardGeometry.h"

#include <QLabel>
#include <QListWidget>

#include <algorithm>
#include <array>

namespace corvana {
namespace {

// The scroll bar's width in design units, and the least it keeps on small screens.
constexpr qreal kBarWidth = 22;
// At scale 0.2 the bar would round to 4 pixels; this minimum keeps it at 6.
constexpr int kMinBarPixels = 6;

using Text = StoredValue<QString> StaticAnalisysResultLead::*;

// Ties a fixed row name to the member that holds its text. The position in the table is the row on
// screen, so adding an entry also means moving the indices 16 and 17 in reloadParameter and
// raising kRows.
struct Row
{
    const char* name;
    Text value;
};

// Rows 16 and 17 take their names from the record.
constexpr std::array<Row, 16> kNamedRows = {{
    {"RR", &StaticAnalisysResultLead::rr},        {"HR", &StaticAnalisysResultLead::hr},
    {"Pd", &StaticAnalisysResultLead::pd},        {"PR", &StaticAnalisysResultLead::pr},
    {"QRS", &StaticAnalisysResultLead::qrs},      {"QT", &StaticAnalisysResultLead::qt},
    {"QTc", &StaticAnalisysResultLead::qtc},      {"Paxis", &StaticAnalisysResultLead::paxis},
    {"QRSaxis", &StaticAnalisysResultLead::qrsaxis}, {"QTcF", &StaticAnalisysResultLead::qtcf},
    {"QTdis", &StaticAnalisysResultLead::qtdis},  {"RV1", &StaticAnalisysResultLead::rv1},
    {"RV5", &StaticAnalisysResultLead::rv5},      {"SV1", &StaticAnalisysResultLead::sv1},
    {"SV5", &StaticAnalisysResultLead::sv5},      {"Taxis", &StaticAnalisysResultLead::taxis},
}};

// The colour is given as hex digits without "#", which is added here. The parent owns the label,
// so callers can ignore the returned pointer.
QLabel* textLabel(QWidget* parent, const QString& text, const QRectF& frame, const QFont& font, const char* colour)
{
    auto* label = new QLabel(text, parent);
    label->setGeometry(widgetRect(frame));
    label->setFont(font);
    label->setStyleSheet(QStringLiteral("color: #%1; background: transparent;").arg(QLatin1String(colour)));
    return label;
}

} // namespace

UIStaticParameterView::UIStaticParameterView(const QRectF& frame, float scale, QWidget* parent)
    : StandardFramedView(parent), tableView_(new QListWidget(this))
{
    setGeometry(frame.toRect());
    setFillColor(Qt::white);
    setCornerRadius(12 * scale);
    const double space = 30 * scale;
    const double w = frame.width();
    const QRectF title(space, 44 * scale, w - 2 * space, 42 * scale);
    textLabel(this, tr("Parameter"), title, StandardFonts::semiBold(34 * scale), "294559");
    // At scale 1 the title ends at 86, the headings start at 131 and the rule lies at 131 + 42 +
    // 30 = 203, where the list begins below it.
    const double headingY = title.bottom() + 45 * scale;
    const QFont headingFont = StandardFonts::regular(34 * scale);
    // The heading positions are the cell's label offsets plus the list's left edge of 30: 30 + 30
    // = 60, 30 + 224 = 254 and 30 + 390 = 420. Moving a column in the cell means moving its
    // heading here.
    textLabel(this, tr("Parameter"), QRectF(60 * scale, headingY, 180 * scale, 42 * scale), headingFont, "606972");
    textLabel(this, tr("Value"), QRectF(254 * scale, headingY, 160 * scale, 42 * scale), headingFont, "606972");
    textLabel(this, tr("Unit"), QRectF(420 * scale, headingY, 94 * scale, 42 * scale), headingFont, "606972");
    // The rule is at least one pixel high, so it does not vanish at scales below 1.
    const QRectF rule(30 * scale, headingY + 42 * scale + 30 * scale, 494 * scale, std::max(1.0f, scale));
    auto* ruleView = new QWidget(this);
    ruleView->setGeometry(widgetRect(rule));
    ruleView->setStyleSheet(QStringLiteral("background: #ededed;"));

    const int rowHeight = qRound(UIStaticParameterTableViewCell::kRowHeight * scale);
    // Only the rows up to QTc fit: a bar in the card's right margin, clear of the unit column,
    // shows that more follow and reaches them.
    const int bar = std::max(kMinBarPixels, qRound(kBarWidth * scale));
    // The list is widened by the width of the bar, so the rows keep the full content width while
    // the bar is shown.
    showWholeRows(tableView_, QRectF(space, rule.bottom(), w - 2 * space + bar, frame.height() - rule.bottom()),
                  rowHeight);
    tableView_->setFrameShape(QFrame::NoFrame);
    tableView_->setFocusPolicy(Qt::NoFocus);
    tableView_->setSelectionMode(QAbstractItemView::NoSelection);
    tableView_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // %1 is the bar's width, %2 half of it for round ends, and %3 keeps the handle at least one
    // row high however long the list is. A bar of 22 gets a radius of 11.
    tableView_->setStyleSheet(QStringLiteral("QListWidget { background: transparent; }"
                                             "QScrollBar:vertical { width: %1px; background: #f2f7fa; border: none;"
                                             " border-radius: %2px; }"
                                             "QScrollBar::handle:vertical { background: #b8c9cc; border-radius: %2px;"
                                             " min-height: %3px; }"
                                             "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical"
                                             " { height: 0; }"
                                             "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical"
                                             " { background: none; }")
                                  .arg(bar)
                                  .arg(bar / 2)
                                  .arg(rowHeight));
    for (int row = 0; row < kRows; ++row) {
        auto* item = new QListWidgetItem(tableView_);
        item->setSizeHint(QSize(0, rowHeight));
        item->setBackground(row % 2 ? QColor(0xf6, 0xfc, 0xfc) : QColor(Qt::white));
        // Made without a parent because setItemWidget hands the cell to the list, which then owns
        // it; cells_ only refers to it.
        auto* cell = new UIStaticParameterTableViewCell(scale);
        // The last two rows stay unnamed until a lead supplies their names.
        cell->setKey(row < int(kNamedRows.size()) ? QString::fromLatin1(kNamedRows[std::size_t(row)].name) : QString());
        tableView_->setItemWidget(item, cell);
        cells_.append(cell);
    }
}

void UIStaticParameterView::setLead(StaticAnalisysResultLead* lead)
{
    // A null lead also leaves lead_ alone, so lead() and a later reloadParameter still refer to
    // the record on screen. That record is not owned here and must outlive its use.
    if (!lead)
        return;
    lead_ = lead;
    reloadParameter();
}

void UIStaticParameterView::reloadParameter()
{
    // Before the first lead there is nothing to read, and the call does nothing.
    if (!lead_)
        return;
    // Each member is read from the current record on every call, so texts changed in place are
    // picked up. Row 1 reads hr, and a text of "72bpm" appears there as "72" and "bpm".
    for (std::size_t row = 0; row < kNamedRows.size(); ++row)
        cells_[int(row)]->setValue((lead_->*kNamedRows[row].value)());
    // Rows 16 and 17 follow directly after the sixteen named ones and are the last of kRows. Name
    // and value are set together, so a row does not pair a new value with an old name.
    cells_[16]->setKey(lead_->maxkey());
    cells_[16]->setValue(lead_->maxvalue());
    cells_[17]->setKey(lead_->minkey());
    cells_[17]->setValue(lead_->minvalue());
}

} // namespace corvana
