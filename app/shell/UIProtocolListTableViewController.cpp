/*
 * A popup that lists names under an anchor and hands the picked one to a handler. Items and
 * reasons can be set in either order, since each setter refills the rows from both, but refilling
 * drops the selection, so the selected name has to come after them. The reasons are keyed by name
 * and decide a row's look, its height and whether it can be picked. The popup deletes itself on
 * closing, so it must be created with new.
 */
#include "app/shell/UIProtocolListTableViewController.h"

#include "app/shell/UIProtocolTableViewCell.h"
#include "ecgtools/controls/StandardFonts.h"

#include <QListWidget>
#include <QVBoxLayout>

namespace corvana {

namespace {

constexpr qreal kTextSize = 26;
constexpr qreal kCornerRadius = 10;
constexpr qreal kRowInset = 10;
constexpr qreal kTextInset = 30;

} // namespace

UIProtocolListTableViewController::UIProtocolListTableViewController(float scale, QWidget* parent)
    : QWidget(parent, Qt::Popup)
    , screenRadio_(scale)
    , tableView_(new QListWidget(this))
    , cell_(new UIProtocolTableViewCell(scale, this))
{
    setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tableView_);
    setStyleSheet(QStringLiteral("background: #ffffff;"));
    tableView_->setFont(StandardFonts::regular(kTextSize * scale));
    tableView_->setFrameShape(QFrame::NoFrame);
    tableView_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The view does not take ownership of its delegate; the cell lives as long as this widget, its
    // parent.
    tableView_->setItemDelegate(cell_);
    // Rows inset from the list's sides, the name further in.
    layout->setContentsMargins(int(kRowInset * scale), int(15 * scale), int(kRowInset * scale), int(10 * scale));
    // The name's padding is counted from the row, which is already inset: 30 - 10 = 20 at scale 1,
    // so the name starts 30 from the popup's side.
    tableView_->setStyleSheet(
        QStringLiteral("QListWidget { color: #294559; outline: 0; }"
                       "QListWidget::item { height: %1px; padding-left: %2px; border: none; }"
                       "QListWidget::item:selected { background: #f6f6f6; color: #294559; border-radius: %3px; }"
                       "QListWidget::item:disabled { color: #a3b0ba; }")
            .arg(int(kRowHeight * scale))
            .arg(int((kTextInset - kRowInset) * scale))
            .arg(int(kCornerRadius * scale)));
    connect(tableView_, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) { pick(tableView_->row(item)); });
}

void UIProtocolListTableViewController::setAvailableItems(const NSItemObjects& items)
{
    availableItems_ = items;
    fillRows();
}

void UIProtocolListTableViewController::setUnusableItems(const QHash<QString, QString>& reasons)
{
    unusable_ = reasons;
    fillRows();
}

void UIProtocolListTableViewController::fillRows()
{
    tableView_->clear();
    for (int row = 0; row < availableItems_.size(); ++row) {
        const QString name = availableItems_[row].str();
        // Giving the view as parent appends the item to it, so rows keep the order and the indexes
        // of availableItems_, which pick() relies on.
        auto* item = new QListWidgetItem(name, tableView_);
        const QString reason = unusable_.value(name);
        if (reason.isEmpty())
            continue;
        // Clearing the flags keeps the row from being selected and brings in the style sheet's
        // disabled colour.
        item->setFlags(item->flags() & ~(Qt::ItemIsEnabled | Qt::ItemIsSelectable));
        item->setData(UIProtocolTableViewCell::kFaultRole, reason);
        item->setToolTip(reason);
        // The style sheet's fixed height has no room for the reason, so this row states its own
        // size.
        item->setSizeHint(QSize(rowWidth(), rowHeight(row)));
    }
}

int UIProtocolListTableViewController::rowWidth() const
{
    // 316 - 2 × 10 = 296 at scale 1: the width in which a reason wraps, so it has to agree with
    // the layout's side margins.
    return int((kWidth - 2 * kRowInset) * screenRadio_);
}

int UIProtocolListTableViewController::rowHeight(int row) const
{
    const QString reason = unusable_.value(availableItems_[row].str());
    return reason.isEmpty() ? int(kRowHeight * screenRadio_) : cell_->heightWithFault(reason, rowWidth());
}

void UIProtocolListTableViewController::setSelectedString(const QString& text)
{
    tableView_->clearSelection();
    for (int row = 0; row < availableItems_.size(); ++row) {
        // The first match wins and is scrolled to the middle. With no match the list is left
        // without a current row.
        if (availableItems_[row].str().compare(text, Qt::CaseInsensitive) == 0) {
            tableView_->setCurrentRow(row);
            tableView_->scrollToItem(tableView_->item(row), QAbstractItemView::PositionAtCenter);
            return;
        }
    }
    tableView_->setCurrentRow(-1);
}

QSize UIProtocolListTableViewController::preferredSize() const
{
    const qreal s = screenRadio_;
    qreal rows = 0;
    for (int row = 0; row < availableItems_.size(); ++row)
        rows += unusable_.contains(availableItems_[row].str()) ? rowHeight(row) : kRowHeight * s;
    // At scale 1 five usable rows give 20 + 250 = 270. With 44 of them the sum is 2220, and the
    // height stops at 2200.
    return QSize(int(kWidth * s), int(std::min(kMaxHeight * s, kMargin * s + rows)));
}

void UIProtocolListTableViewController::presentFrom(const QRect& anchor)
{
    // The rows get their whole height; the header and footer come on top.
    const QMargins margins = layout()->contentsMargins();
    // The layout's margins would otherwise be taken from the rows: at scale 1 they add 15 + 10,
    // making 295 of the 270 above.
    const QSize size = preferredSize() + QSize(0, margins.top() + margins.bottom());
    setGeometry(anchor.center().x() - size.width() / 2, anchor.bottom(), size.width(), size.height());
    show();
}

void UIProtocolListTableViewController::pick(int row)
{
    // Callers can pass any row, so one outside the list or one that cannot be used is ignored and
    // the popup stays open.
    if (row < 0 || row >= availableItems_.size() || unusable_.contains(availableItems_[row].str()))
        return;
    if (handler_)
        handler_(availableItems_[row].str());
    close();
}

} // namespace corvana
