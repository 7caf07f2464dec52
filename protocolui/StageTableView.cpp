#include "protocolui/StageTableView.h"

#include "libs/stagora/BuiltInProtocols.h"
#include "protocolui/EditorStyle.h"
#include "protocolui/ProtocolTableViewCell.h"

#include <QHeaderView>
#include <QScrollBar>

namespace corvana {

StageTableView::StageTableView(QWidget* parent)
    : QTableWidget(0, 1, parent)
    , m_cellHeight(EditorStyle::scaled(kCellHeight))
{
    horizontalHeader()->hide();
    verticalHeader()->hide();
    horizontalHeader()->setStretchLastSection(true);
    setShowGrid(false);
    setFrameShape(QFrame::NoFrame);
    setSelectionMode(QAbstractItemView::NoSelection);
    setFocusPolicy(Qt::NoFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Base, Qt::white);
    setPalette(p);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, &StageTableView::noteScroll);
}

ProtocolTableViewCell* StageTableView::cellAt(int row) const
{
    return qobject_cast<ProtocolTableViewCell*>(cellWidget(row, 0));
}

void StageTableView::reloadData()
{
    setRowCount(int(m_elements.size()));
    for (int row = 0; row < rowCount(); ++row) {
        ProtocolTableViewCell* cell = cellAt(row);
        if (!cell) {
            // One row object per place, as rows are reused by their number.
            cell = new ProtocolTableViewCell;
            connect(cell, &ProtocolTableViewCell::tapped, this, [this, row] { tapRow(row); });
            setCellWidget(row, 0, cell);
        }
        setRowHeight(row, qRound(m_cellHeight));
        cell->setCellWidth(width());
        cell->setCellHeight(m_cellHeight);
        cell->setIsAuto(m_protocolName == BuiltInProtocols::kRampAutoName);
        cell->setNum(row + 1);
        cell->setStyle(m_style);
        cell->setElement(m_elements[row]);
        cell->setSelected(row == m_selectedIndex);
        if (m_unselectsOnFieldChange) {
            cell->setTextFieldChange([this] {
                if (ProtocolTableViewCell* selected = cellAt(m_selectedIndex))
                    selected->setSelected(false);
            });
        }
    }
    m_shownRows = visibleRows();
}

bool StageTableView::tapRow(int row)
{
    ProtocolTableViewCell* cell = cellAt(row);
    if (!cell)
        return false;
    if (cell->isSelected()) {
        m_selectedIndex = -1;
        cell->setSelected(false);
        return false;
    }
    if (ProtocolTableViewCell* previous = cellAt(m_selectedIndex))
        previous->setSelected(false);
    cell->setSelected(true);
    m_selectedIndex = row;
    return true;
}

bool StageTableView::addStage()
{
    if (m_selectedIndex < 0 || m_selectedIndex >= m_elements.size())
        return false;
    m_elements.insert(m_selectedIndex, std::make_shared<ZKStressProtocolElement>(*m_elements[m_selectedIndex]));
    m_selectedIndex = -1;
    reloadData();
    return true;
}

bool StageTableView::removeStage()
{
    if (m_selectedIndex < 0 || m_selectedIndex >= m_elements.size() || m_elements.size() < 2)
        return false;
    m_elements.removeAt(m_selectedIndex);
    m_selectedIndex = -1;
    reloadData();
    return true;
}

qreal StageTableView::heightChange(bool added, qsizetype rows, qreal cellHeight)
{
    if (added)
        return rows <= kMaxShownRows ? cellHeight : 0;
    return rows < kMaxShownRows ? -cellHeight : 0;
}

std::pair<QRectF, QRectF> StageTableView::stageButtonFrames(qreal height)
{
    // Bottom left, above the bottom margin, side by side.
    constexpr qreal kLeft = 30;
    constexpr qreal kRise = 120;
    const qreal top = height - EditorStyle::scaled(kRise);
    const qreal side = EditorStyle::scaled(kStageButtonSide);
    return {QRectF(EditorStyle::scaled(kLeft), top, side, side),
            QRectF(EditorStyle::scaled(kLeft + kStageButtonSide), top, side, side)};
}

QPair<int, int> StageTableView::visibleRows() const
{
    const int first = rowAt(0);
    const int last = rowAt(viewport()->height() - 1);
    return {first, last < 0 ? rowCount() - 1 : last};
}

void StageTableView::noteScroll()
{
    const QPair<int, int> shown = visibleRows();
    const bool left = m_shownRows.first >= 0
        && (m_shownRows.first < shown.first || m_shownRows.second > shown.second);
    m_shownRows = shown;
    if (left)
        emit rowLeftScreen();
}

void StageTableView::resizeEvent(QResizeEvent* event)
{
    QTableWidget::resizeEvent(event);
    m_shownRows = visibleRows();
}

} // namespace corvana
