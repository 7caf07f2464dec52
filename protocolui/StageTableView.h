#pragma once

#include "libs/stagora/ZKStressProtocolElement.h"
#include "protocolui/ListStyle.h"

#include <QTableWidget>

#include <utility>

namespace corvana {

class ProtocolTableViewCell;

// The stage rows of one protocol, one ProtocolTableViewCell per stage record, edited in
// place. A tap on a row selects it and a tap on the selected row lets it go; a new stage is
// a copy of the selected one, put in its place.
// Main thread only.
class StageTableView : public QTableWidget
{
    Q_OBJECT
public:
    // The table grows with its rows up to this many; more scroll.
    static constexpr int kMaxShownRows = 8;
    // Design sizes of a row and of the add and delete stage buttons.
    static constexpr qreal kCellHeight = 92;
    static constexpr qreal kStageButtonSide = 80;

    explicit StageTableView(QWidget* parent = nullptr);

    void setElements(const ProtocolElements& elements) { m_elements = elements; }
    const ProtocolElements& elements() const { return m_elements; }
    void setStyle(ListStyle style) { m_style = style; }
    // "RampAuto" shows its load as "Auto".
    void setProtocolName(const QString& name) { m_protocolName = name; }
    qreal cellHeight() const { return m_cellHeight; }
    // -1 when no row is selected.
    int selectedIndex() const { return m_selectedIndex; }
    // Any change in a row's fields shows the selected row unselected (the selection stays).
    void setUnselectsOnFieldChange(bool unselects) { m_unselectsOnFieldChange = unselects; }

    ProtocolTableViewCell* cellAt(int row) const;
    // Builds every row anew from its record.
    void reloadData();
    // Whether the tap at that row selected it (false: it let the selected row go).
    bool tapRow(int row);
    // Inserts an independent copy of the selected stage at its place and reloads; nothing
    // without a selection.
    bool addStage();
    // Removes the selected stage and reloads; nothing without a selection or with one stage.
    bool removeStage();
    // By how much the table grows or shrinks after a stage came or went: by one row while it
    // shows every row.
    static qreal heightChange(bool added, qsizetype rows, qreal cellHeight);
    // Where the add and the delete stage button go in a view of that height.
    static std::pair<QRectF, QRectF> stageButtonFrames(qreal height);

signals:
    // A row went out of view.
    void rowLeftScreen();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QPair<int, int> visibleRows() const;
    void noteScroll();

    ProtocolElements m_elements;
    ListStyle m_style = ListStyle::pretest;
    QString m_protocolName;
    qreal m_cellHeight;
    int m_selectedIndex = -1;
    bool m_unselectsOnFieldChange = false;
    QPair<int, int> m_shownRows{-1, -1};
};

} // namespace corvana
