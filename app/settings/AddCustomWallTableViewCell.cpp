#include "app/settings/AddCustomWallTableViewCell.h"

#include "app/settings/SettingsSectionControls.h"
#include "ecgtools/controls/UIStandardButton.h"

namespace corvana {

AddCustomWallTableViewCell::AddCustomWallTableViewCell(float scale, QWidget* parent)
    : QWidget(parent)
{
    const SettingsSectionControls c(scale);
    addButton_ = new UIStandardButton(c.frame(125, 10, 180, 56), scale, this);
    addButton_->setTitle(tr("Add"));
}

} // namespace corvana
