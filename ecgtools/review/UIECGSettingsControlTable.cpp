#include "ecgtools/review/UIECGSettingsControlTable.h"

#include "ecgtools/controls/StandardGeometry.h"
#include "ecgtools/review/UIECGSettingsControlCell.h"
#include "ecgtools/review/UIECGSettingsView.h"

namespace corvana {

UIECGControlTableView::UIECGControlTableView(const QRectF& frame, QWidget* parent)
    : QListWidget(parent)
{
    setGeometry(corvana::widgetRect(frame));
    setFrameShape(QFrame::NoFrame);
    setSelectionMode(QAbstractItemView::NoSelection);
    setFocusPolicy(Qt::NoFocus);
}

void UIECGControlTableView::reloadData()
{
    clear();
    for (const UIECGSettingsView::Entry& entry : UIECGSettingsView::entries()) {
        auto* item = new QListWidgetItem(this);
        item->setSizeHint(QSize(viewport()->width(), kRowHeight));
        auto* cell = new UIECGControlTableViewCell(QSize(viewport()->width(), kRowHeight));
        cell->setTableView(this);
        cell->setHandler([this](const QString& key, const QColor& color, double width) {
            if (m_handler)
                m_handler(key, color, width);
        });
        cell->setLabelText(QString::fromLatin1(entry.label));
        cell->setCellKey(QString::fromLatin1(entry.name));
        setItemWidget(item, cell);
    }
}

UIECGControlTableViewCell* UIECGControlTableView::cell(int row) const
{
    return qobject_cast<UIECGControlTableViewCell*>(itemWidget(item(row)));
}

} // namespace corvana
