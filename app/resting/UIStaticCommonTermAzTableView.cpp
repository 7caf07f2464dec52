/*
 * Fills a list widget with sorted terms and hands the text of a clicked row to a handler. The
 * constructor builds two sorted lists once, the custom terms and those terms joined with every
 * code text; afterwards setShowCustomOnly only chooses which of them reloadData turns into rows.
 */
#include "app/resting/UIStaticCommonTermAzTableView.h"

#include "ecgcodes/CodeGroup.h"
#include "ecgtools/controls/StandardFonts.h"

#include <algorithm>

namespace corvana {

UIStaticCommonTermAzTableView::UIStaticCommonTermAzTableView(const QRectF& frame, float scale,
                                                             const QStringList& custom, const QList<CodeGroup>& groups,
                                                             QWidget* parent)
    : QListWidget(parent), scale_(scale), customItemsArray_(custom)
{
    setGeometry(frame.toRect());
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::NoFocus);
    setFont(StandardFonts::regular(34 * scale));
    setStyleSheet(QStringLiteral("QListWidget { background: transparent; color: #294559; }"
                                 "QListWidget::item { padding-left: %1px; }"
                                 "QListWidget::item:selected { background: #f6fcfc; color: #294559; }")
                      .arg(qRound(5 * scale)));
    // QString's < compares UTF-16 code units: literal and case-sensitive.
    std::sort(customItemsArray_.begin(), customItemsArray_.end());
    // Copied before the code texts are added, so that customItemsArray_ stays purely custom. The
    // joined list then needs a sort of its own.
    itemsArray_ = customItemsArray_;
    for (const CodeGroup& group : groups)
        for (const CodeItem& item : group.items())
            itemsArray_.append(item.itemString());
    std::sort(itemsArray_.begin(), itemsArray_.end());
    // The handler is looked up at the click, so it may be set or replaced after construction;
    // without one a click only selects the row.
    connect(this, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        if (handler_)
            handler_(item->text());
    });
    reloadData();
}

void UIStaticCommonTermAzTableView::setShowCustomOnly(bool customOnly)
{
    showCustomOnly_ = customOnly;
    reloadData();
}

QStringList UIStaticCommonTermAzTableView::shownTerms() const
{
    return showCustomOnly_ ? customItemsArray_ : itemsArray_;
}

void UIStaticCommonTermAzTableView::reloadData()
{
    // This deletes the old rows, so no item pointer or selection survives a switch. The new rows
    // belong to the list, and at scale 0.5 each is 35 pixels high.
    clear();
    for (const QString& term : shownTerms())
        (new QListWidgetItem(term, this))->setSizeHint(QSize(0, qRound(kRowHeight * scale_)));
}

} // namespace corvana
