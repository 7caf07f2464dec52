#include "app/settings/CustomWallTableViewCell.h"

#include "app/settings/BundlePicture.h"
#include "app/settings/LeadNumber.h"
#include "app/settings/SettingsAlert.h"
#include "app/settings/SettingsSectionControls.h"
#include "ecgtools/controls/StandardFonts.h"
#include "ecgtools/controls/StandardStateButton.h"
#include "ecgtools/controls/UIStandardInputTextField.h"
#include "ecgtools/controls/UIStandardLabel.h"
#include "ecgtools/controls/UIStandardSelectButton.h"

#include <QPointer>

namespace corvana {

namespace {

constexpr const char* kBundle = "CustomWallTableViewCell";

// Design canvas.
constexpr qreal kLabelLeft = 10;
constexpr qreal kLabelWidth = 117;
constexpr qreal kFieldLeft = 127;
constexpr qreal kFieldTop = 3;
constexpr qreal kFieldWidth = 530;
constexpr qreal kFieldHeight = 60;
constexpr qreal kGap = 30;
constexpr qreal kSelectorWidth = 180;
constexpr qreal kDeleteSide = 80;

qreal selectorLeft(int index)
{
    return kFieldLeft + kFieldWidth + kGap + index * (kSelectorWidth + kGap);
}

} // namespace

CustomWallTableViewCell::CustomWallTableViewCell(float scale, QWidget* parent)
    : QWidget(parent)
    , availableItems_(leadItems())
{
    const SettingsSectionControls c(scale);
    nameLabel_ = c.label(this, QRectF(kLabelLeft, kFieldTop, kLabelWidth, kFieldHeight), tr("Name:"));
    nameLabel_->setFont(StandardFonts::regular(SettingsSectionControls::kTextSize * scale));
    nameInput_ = c.field(this, QRectF(kFieldLeft, kFieldTop, kFieldWidth, kFieldHeight), QString(), QString(), QString());
    nameInput_->setChangedHandler([this](const QString& text) {
        if (wall_)
            wall_->setName(text);
    });
    cell1Button_ = leadSelector(scale, 0, &NSCustomWallObject::setLead1);
    cell2Button_ = leadSelector(scale, 1, &NSCustomWallObject::setLead2);
    cell3Button_ = leadSelector(scale, 2, &NSCustomWallObject::setLead3);

    // Centred on the name field.
    const qreal deleteTop = kFieldTop + (kFieldHeight - kDeleteSide) / 2;
    deleteButton_ = new StandardStateButton(c.frame(selectorLeft(3), deleteTop, kDeleteSide, kDeleteSide), this);
    const QSize side = deleteButton_->size();
    deleteButton_->setBackgroundImage(bundlePicture(kBundle, "delete", side), ControlState::Normal);
    deleteButton_->setBackgroundImage(bundlePicture(kBundle, "delete_highlighted", side), ControlState::Highlighted);
    connect(deleteButton_, &QAbstractButton::clicked, this, &CustomWallTableViewCell::removeAction);
}

UIStandardSelectButton* CustomWallTableViewCell::leadSelector(float scale, int index,
                                                              void (NSCustomWallObject::*setLead)(int64_t))
{
    const SettingsSectionControls c(scale);
    auto* selector = new UIStandardSelectButton(c.frame(selectorLeft(index), kFieldTop, kSelectorWidth, kFieldHeight),
                                                scale, this);
    selector->setStyle(1);
    selector->setAvailableItems(availableItems_);
    selector->setChangedHandler([this, selector, setLead](const QString&) {
        if (wall_)
            (wall_.get()->*setLead)(int64_t(selector->inner()));
    });
    return selector;
}

void CustomWallTableViewCell::setWall(const std::shared_ptr<NSCustomWallObject>& wall)
{
    // Shown before it is bound, so showing it does not write it.
    wall_.reset();
    nameInput_->setText(wall->name());
    showLead(cell1Button_, wall->lead1());
    showLead(cell2Button_, wall->lead2());
    showLead(cell3Button_, wall->lead3());
    wall_ = wall;
}

void CustomWallTableViewCell::removeAction()
{
    QPointer<CustomWallTableViewCell> self(this);
    SettingsAlert::confirm(tr("Remove template"), QString(), tr("Remove"), [self] {
        // A copy: the handler removes this cell's row.
        if (const Handler handler = self ? self->handler_ : Handler())
            handler(self);
    });
}

} // namespace corvana
