#pragma once

#include "ecgtools/controls/StandardFramedView.h"

#include <QList>

class QLabel;
class QListWidget;

namespace corvana {

class StaticAnalisysResultLead;
class UIStaticParameterTableViewCell;

// The measurement table of one lead result (or of all leads): eighteen rows of parameter,
// value and unit in a fixed order. Shows and scrolls only; main thread only.
class UIStaticParameterView : public StandardFramedView
{
    Q_OBJECT
public:
    static constexpr int kRows = 18;

    UIStaticParameterView(const QRectF& frame, float scale, QWidget* parent = nullptr);

    // Null keeps the rows shown.
    void setLead(StaticAnalisysResultLead* lead);
    StaticAnalisysResultLead* lead() const { return lead_; }
    // Shows the stored texts again after a re-analysis changed them.
    void reloadParameter();
    UIStaticParameterTableViewCell* cell(int row) const { return cells_.value(row); }
    QListWidget* tableView() const { return tableView_; }

private:
    StaticAnalisysResultLead* lead_ = nullptr;
    QListWidget* tableView_;
    QList<UIStaticParameterTableViewCell*> cells_;
};

} // namespace corvana
