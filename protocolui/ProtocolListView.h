#pragma once

#include "libs/stagora/ZKStressProtocolElement.h"
#include "protocolui/ListStyle.h"
#include "protocolui/WindowView.h"

#include <QPointF>

namespace corvana {

class EditableUnderline;
class ProTableHeaderView;
class StageTableView;
class UIAddProTextField;

// The stage table as a view instead of a window of its own: the stage list of the stage table
// editor without its title, name checks, alerts or save. It makes its parts and shows none;
// whoever embeds it lays them out. It grows with its rows and throws a shadow.
// Main thread only.
class ProtocolListView : public WindowView
{
    Q_OBJECT
public:
    explicit ProtocolListView(const QRect& frame, QWidget* parent = nullptr);

    void setProtocolName(const QString& name);
    QString protocolName() const { return m_protocolName; }
    void setElements(const ProtocolElements& elements);
    const ProtocolElements& elements() const;
    void setStyle(ListStyle style);
    ListStyle style() const { return m_style; }

    UIAddProTextField* titleNameTF() const { return m_titleNameTF; }
    StandardStateButton* addBtn() const { return m_addBtn; }
    StandardStateButton* removeBtn() const { return m_removeBtn; }
    StageTableView* tableView() const { return m_tableView; }
    EditableUnderline* lineView() const { return m_lineView; }
    ProTableHeaderView* headerView() const { return m_headerView; }
    qreal mutableHeight() const { return m_mutableHeight; }
    int selectedIndex() const;

    void addStage();
    void removeStage();
    // Every point hits the view. A point outside the table that comes a fourth time in a row
    // ends the editing of the rows.
    bool pointInside(const QPointF& point);

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    void resizeForStageCount(bool added);

    QString m_protocolName;
    QPointF m_befoPoint;
    int m_pointCount = 0;
    UIAddProTextField* m_titleNameTF;
    StandardStateButton* m_addBtn;
    StandardStateButton* m_removeBtn;
    StageTableView* m_tableView;
    ListStyle m_style = ListStyle::pretest;
    qreal m_mutableHeight = 0;
    EditableUnderline* m_lineView;
    ProTableHeaderView* m_headerView;
};

} // namespace corvana
