/*
 * Keeps the sections in the tree items themselves: a top-level item is a section header and its
 * children are the terms, so the query methods read texts and open states back from the tree. The
 * custom section must stay at index 0, because the "Custom only" mode keeps that index and hides
 * the ones after it. Mouse clicks and selectRow both end in tapped, which toggles a header or
 * passes a term's text to the handler.
 */
#include "app/resting/UIStaticCommonTermLevelTableView.h"

#include "app/settings/BundlePicture.h"
#include "ecgtools/controls/StandardFonts.h"

#include <QHeaderView>
#include <QPixmap>

namespace corvana {

UIStaticCommonTermLevelTableView::UIStaticCommonTermLevelTableView(const QRectF& frame, float scale,
                                                                   const QStringList& custom,
                                                                   const QList<CodeGroup>& groups, QWidget* parent)
    : QTreeWidget(parent), scale_(scale)
{
    setGeometry(frame.toRect());
    setHeaderHidden(true);
    setRootIsDecorated(false);
    // Expanding is left to tapped, which also swaps the icon. The built-in double-click toggle
    // would change the state without calling showState and leave the wrong picture on the header.
    setExpandsOnDoubleClick(false);
    setIndentation(qRound(60 * scale));
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::NoFocus);
    setFont(StandardFonts::regular(34 * scale));
    setIconSize(QSize(qRound(60 * scale), qRound(60 * scale)));
    setStyleSheet(QStringLiteral("QTreeWidget { background: transparent; color: #294559; }"
                                 "QTreeWidget::item:selected { background: #f6fcfc; color: #294559; }"));
    const QSize picture(qRound(60 * scale), qRound(60 * scale));
    // Both pictures must be loaded before the first addSection, which sets a header's icon through
    // showState.
    openedImage_ = QIcon(QPixmap::fromImage(bundlePicture("UIStaticCommonTermView", "open", picture)));
    closedImage_ = QIcon(QPixmap::fromImage(bundlePicture("UIStaticCommonTermView", "close", picture)));
    // Added even when the list is empty, so that index 0 is the custom section in every case.
    addSection(tr("Custom diagnosis"), custom);
    for (const CodeGroup& group : groups) {
        QStringList terms;
        for (const CodeItem& item : group.items())
            terms.append(item.itemString());
        addSection(group.name(), terms);
    }
    connect(this, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) { tapped(item); });
}

QTreeWidgetItem* UIStaticCommonTermLevelTableView::addSection(const QString& name, const QStringList& terms)
{
    // At scale 0.5 a row is 35 pixels high. UIStaticCommonTermView derives the row height it
    // passes to showWholeRows from the same constant, so the two must change together.
    const QSize rowSize(0, qRound(kRowHeight * scale_));
    auto* header = new QTreeWidgetItem(this, {name});
    header->setSizeHint(0, rowSize);
    for (const QString& term : terms)
        (new QTreeWidgetItem(header, {term}))->setSizeHint(0, rowSize);
    showState(header);
    return header;
}

void UIStaticCommonTermLevelTableView::showState(QTreeWidgetItem* header)
{
    // A closed group offers to open, an open one to close.
    header->setIcon(0, header->isExpanded() ? closedImage_ : openedImage_);
}

void UIStaticCommonTermLevelTableView::setShowCustomOnly(bool customOnly)
{
    showCustomOnly_ = customOnly;
    // Sections are hidden rather than removed, so their terms and open states are still there when
    // the filter is lifted.
    for (int section = 1; section < topLevelItemCount(); ++section)
        topLevelItem(section)->setHidden(customOnly);
}

int UIStaticCommonTermLevelTableView::numberOfSections() const
{
    // This count is the bound for the query methods and selectRow, so hidden sections answer as if
    // they did not exist.
    return showCustomOnly_ ? 1 : topLevelItemCount();
}

QString UIStaticCommonTermLevelTableView::sectionName(int section) const
{
    return section < numberOfSections() ? topLevelItem(section)->text(0) : QString();
}

bool UIStaticCommonTermLevelTableView::isSectionOpen(int section) const
{
    return section < numberOfSections() && topLevelItem(section)->isExpanded();
}

QStringList UIStaticCommonTermLevelTableView::termsOf(int section) const
{
    QStringList terms;
    if (section >= numberOfSections())
        return terms;
    const QTreeWidgetItem* header = topLevelItem(section);
    for (int row = 0; row < header->childCount(); ++row)
        terms.append(header->child(row)->text(0));
    return terms;
}

void UIStaticCommonTermLevelTableView::selectRow(int section, int row)
{
    if (section >= numberOfSections())
        return;
    QTreeWidgetItem* header = topLevelItem(section);
    // Row 0 is the header, so term rows are shifted by one: row 3 is child 2. A row past the last
    // term gives a null child, which tapped ignores.
    tapped(row == 0 ? header : header->child(row - 1));
}

void UIStaticCommonTermLevelTableView::tapped(QTreeWidgetItem* item)
{
    if (!item)
        return;
    if (!item->parent()) {
        item->setExpanded(!item->isExpanded());
        // Has to follow setExpanded, since the icon is chosen from the new state.
        showState(item);
        return;
    }
    if (handler_)
        handler_(item->text(0));
}

} // namespace corvana
