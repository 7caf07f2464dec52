#include "ecgtools/controls/UIStandardEditTableView.h"

#include "ecgtools/controls/StandardGeometry.h"
#include "ecgtools/controls/UIStandardEditTableViewCell.h"

namespace corvana {

UIStandardEditTableView::UIStandardEditTableView(const QRectF& frame, QWidget* parent)
    : QListWidget(parent)
    , m_items(std::make_shared<QStringList>())
{
    setGeometry(corvana::widgetRect(frame));
    setFrameShape(QFrame::NoFrame);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setUniformItemSizes(true);
    setScale(m_scale);
}

void UIStandardEditTableView::setItemsArray(std::shared_ptr<QStringList> items)
{
    m_items = items ? std::move(items) : std::make_shared<QStringList>();
    reloadData();
}

void UIStandardEditTableView::setScale(float scale)
{
    m_scale = scale;
    auto* cell = new UIStandardEditTableViewCell(scale, this);
    setItemDelegate(cell);
    delete m_cell;
    m_cell = cell;
    reloadData();
}

int UIStandardEditTableView::selectedRow() const
{
    const QModelIndexList rows = selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.first().row();
}

void UIStandardEditTableView::selectRow(int row)
{
    setCurrentRow(row, QItemSelectionModel::ClearAndSelect);
}

void UIStandardEditTableView::reloadData()
{
    clear();
    QListWidget::addItems(*m_items);
}

void UIStandardEditTableView::addItem(const QString& text)
{
    const int row = selectedRow();
    m_items->insert(row < 0 ? 0 : row, text);
    reloadData();
}

void UIStandardEditTableView::removeItem()
{
    const int row = selectedRow();
    if (row < 0 || row >= m_items->size())
        return;
    m_items->removeAt(row);
    delete takeItem(row);
}

void UIStandardEditTableView::moveUp()
{
    const int row = selectedRow();
    if (row <= 0)
        return;
    swapWithSelected(row - 1);
}

void UIStandardEditTableView::moveDown()
{
    const int row = selectedRow();
    if (row < 0 || row >= m_items->size() - 1)
        return;
    swapWithSelected(row + 1);
}

void UIStandardEditTableView::swapWithSelected(int other)
{
    m_items->swapItemsAt(selectedRow(), other);
    reloadData();
    selectRow(other);
}

} // namespace corvana
