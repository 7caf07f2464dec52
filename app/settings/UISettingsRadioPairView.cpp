#include "app/settings/UISettingsRadioPairView.h"

#include "app/settings/SettingsSectionControls.h"
#include "app/settings/SettingsStore.h"
#include "ecgtools/controls/StandardGeometry.h"
#include "ecgtools/controls/UIStandardBlockView.h"
#include "ecgtools/controls/UIStandardRadioSelectButton.h"

namespace corvana {

namespace {

constexpr qreal kBlockHeight = 300;

} // namespace

UISettingsRadioPairView::UISettingsRadioPairView(const QRectF& frame, SettingsStore& store, float scale,
                                                 const char* key, const QString& blockName, const Radio& yes,
                                                 const Radio& no, QWidget* parent)
    : QWidget(parent)
    , store_(store)
    , key_(key)
{
    setGeometry(widgetRect(frame));
    SettingsSectionControls::makeWhite(this);
    const SettingsSectionControls c(scale);
    block_ = c.block(this, 0, width(), kBlockHeight, blockName);
    yesButton_ = c.radio(block_, yes.frame, yes.title);
    noButton_ = c.radio(block_, no.frame, no.title);
    for (UIStandardRadioSelectButton* b : {yesButton_, noButton_})
        connect(b, &QAbstractButton::clicked, this, [this, b] { buttonAction(b); });
    reloadFromDictionary();
}

void UISettingsRadioPairView::save()
{
    store_.setValue(QString::fromLatin1(key_), yesSelected());
}

void UISettingsRadioPairView::reloadFromDictionary()
{
    const bool yes = store_.value(QString::fromLatin1(key_)).toBool();
    yesButton_->setSelected(yes);
    noButton_->setSelected(!yes);
}

bool UISettingsRadioPairView::yesSelected() const
{
    return yesButton_->isSelected();
}

void UISettingsRadioPairView::buttonAction(UIStandardRadioSelectButton* sender)
{
    SettingsSectionControls::selectOnly({yesButton_, noButton_}, sender);
}

} // namespace corvana
