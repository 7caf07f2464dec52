#pragma once

#include "app/settings/NSCustomWallObject.h"
#include "ecgtools/controls/NSItemObject.h"

#include <QWidget>

#include <functional>
#include <memory>

namespace corvana {

class StandardStateButton;
class UIStandardInputTextField;
class UIStandardLabel;
class UIStandardSelectButton;

// One row of the lead-group list: the group's name and its three leads, edited straight
// into the group object, and a delete button that asks before it calls `handler`.
// Main thread only.
class CustomWallTableViewCell : public QWidget
{
    Q_OBJECT
public:
    using Handler = std::function<void(CustomWallTableViewCell* cell)>;

    CustomWallTableViewCell(float scale, QWidget* parent = nullptr);

    void setWall(const std::shared_ptr<NSCustomWallObject>& wall);
    std::shared_ptr<NSCustomWallObject> wall() const { return wall_; }
    void setHandler(Handler handler) { handler_ = std::move(handler); }

    // Asks "Remove template"; "Remove" calls the handler with this cell.
    void removeAction();

    UIStandardInputTextField* nameInput() const { return nameInput_; }
    UIStandardSelectButton* cell1Button() const { return cell1Button_; }
    UIStandardSelectButton* cell2Button() const { return cell2Button_; }
    UIStandardSelectButton* cell3Button() const { return cell3Button_; }
    StandardStateButton* deleteButton() const { return deleteButton_; }

private:
    UIStandardSelectButton* leadSelector(float scale, int index, void (NSCustomWallObject::*setLead)(int64_t));

    UIStandardLabel* nameLabel_ = nullptr;
    UIStandardInputTextField* nameInput_ = nullptr;
    UIStandardSelectButton* cell1Button_ = nullptr;
    UIStandardSelectButton* cell2Button_ = nullptr;
    UIStandardSelectButton* cell3Button_ = nullptr;
    StandardStateButton* deleteButton_ = nullptr;
    NSItemObjects availableItems_;
    Handler handler_;
    std::shared_ptr<NSCustomWallObject> wall_;
};

} // namespace corvana
