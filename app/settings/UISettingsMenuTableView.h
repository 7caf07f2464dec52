#pragma once

#include <QList>
#include <QRectF>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

namespace corvana {

class UISettingsMenuTableViewCell;

// The menu of the settings screen: eleven rows, each opening one section panel. Which rows
// respond follows the main screen's state: all of them at home and with a test prepared, only
// Print while a finished test is reviewed, none while a test runs. A tap selects the row in
// any case; only a responding row reports its section number.
// Main thread only.
class UISettingsMenuTableView : public QWidget
{
    Q_OBJECT
public:
    using ActionHandler = std::function<void(int section)>;

    static constexpr int kRowCount = 11;
    static constexpr qreal kRowHeight = 80;

    UISettingsMenuTableView(const QRectF& frame, float scale, QWidget* parent = nullptr);

    void setActionHandler(ActionHandler handler) { actionHandler_ = std::move(handler); }

    // The section number of a row, and its text through `name` when given.
    static int targetViewFor(int row, QString* name = nullptr);
    // Whether a row of that section responds in that state of the main screen.
    static bool isEnabled(int section, int state);

    // Sets every row's `enable` for the main screen's state.
    void reloadData(int state);
    // A tap on the row.
    void didSelectRow(int row);
    // The row that opens the section.
    static std::optional<int> indexPathFor(int section);
    // Selects the section's row without reporting it.
    void selectChangedTo(int section);

    UISettingsMenuTableViewCell* cellAt(int row) const { return cells_.value(row); }
    std::optional<int> selectedRow() const;

private:
    void select(int row);

    QList<UISettingsMenuTableViewCell*> cells_;
    ActionHandler actionHandler_;
};

} // namespace corvana
