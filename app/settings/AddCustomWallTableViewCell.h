#pragma once

#include <QWidget>

namespace corvana {

class UIStandardButton;

// The closing row of the lead-group list: its "Add" button.
// Main thread only.
class AddCustomWallTableViewCell : public QWidget
{
    Q_OBJECT
public:
    AddCustomWallTableViewCell(float scale, QWidget* parent = nullptr);

    UIStandardButton* addButton() const { return addButton_; }

private:
    UIStandardButton* addButton_ = nullptr;
};

} // namespace corvana
