#include "app/settings/UISettingsECGView.h"

#include "app/settings/SettingsSectionControls.h"
#include "app/settings/SettingsStore.h"
#include "ecgtools/controls/StandardGeometry.h"
#include "ecgtools/controls/UIStandardBlockView.h"
#include "ecgtools/controls/UIStandardCheckBoxButton.h"
#include "ecgtools/review/UIECGSettingsView.h"
#include "ecgtools/util/Tolvane.h"

#include <algorithm>

namespace corvana {

namespace {

constexpr const char* kLeadsKey = "ECG_Custom_Selected_Leads";
constexpr const char* kDisplayKey = "ECG_Review";
// II and V5, the usual rhythm and lateral leads.
constexpr LeadFlags kDefaultLeads{false, true, false, false, false, false, false, false, false, false, true, false};

// Design canvas; the lead columns are spaced in plain points.
constexpr qreal kBlockLeft = 30;
constexpr qreal kCustomBlockHeight = 360;
constexpr qreal kLeadTop = 100;
constexpr qreal kLeadWidth = 320;
constexpr qreal kLeadHeight = 60;
constexpr int kLeadRows = 3;
constexpr int kLeadColumns = 4;
constexpr qreal kColumnInsetPoints = 10;
// Inside the block's frame on every side.
constexpr qreal kEditorLeft = 45;
constexpr qreal kEditorTop = 100;
constexpr qreal kEditorNarrowing = 90;
constexpr qreal kEditorBottomGap = 60;

} // namespace

UISettingsECGView::UISettingsECGView(const QRectF& frame, SettingsStore& store, float scale, QWidget* parent)
    : QWidget(parent)
    , store_(store)
{
    setGeometry(widgetRect(frame));
    SettingsSectionControls::makeWhite(this);
    const SettingsSectionControls c(scale);
    const qreal blockWidth = width() - 2 * kBlockLeft * scale;
    customBlockView_ = new UIStandardBlockView(
        QRectF(kBlockLeft * scale, 0, blockWidth, kCustomBlockHeight * scale), scale, this);
    customBlockView_->setBlockName(tr("Custom Leads"));
    const qreal columnWidth = (width() - kColumnInsetPoints) / kLeadColumns;
    for (std::size_t lead = 0; lead < kLeadFlagCount; ++lead) {
        const int column = int(lead) / kLeadRows;
        const int row = int(lead) % kLeadRows;
        const QRectF box((kColumnInsetPoints + column * columnWidth) / scale, kLeadTop + row * kLeadHeight, kLeadWidth,
                         kLeadHeight);
        auto* button = c.checkBox(customBlockView_, box, Tolvane::leadName(int64_t(lead)));
        connect(button, &QAbstractButton::clicked, this, [this, button] { leadButtonAction(button); });
        leadCheckButtonsArray_.append(button);
    }

    const int reviewTop = customBlockView_->geometry().bottom() + 1;
    reviewBlockView_ = new UIStandardBlockView(QRectF(kBlockLeft * scale, reviewTop, blockWidth, height() - reviewTop),
                                               scale, this);
    reviewBlockView_->setBlockName(tr("ECG Revicew"));
    const QRectF editor(kEditorLeft * scale, kEditorTop * scale, reviewBlockView_->width() - kEditorNarrowing * scale,
                        reviewBlockView_->height() - (kEditorTop + kEditorBottomGap) * scale);
    ecgSettingsView_ = new UIECGSettingsView(editor, reviewBlockView_);
    reloadFromDictionary();
}

void UISettingsECGView::leadButtonAction(UIStandardCheckBoxButton* sender)
{
    leadsSelectedArray_[std::size_t(leadCheckButtonsArray_.indexOf(sender))] = sender->isSelected();
}

int64_t UISettingsECGView::customSelectedLeadsNum() const
{
    return std::count(leadsSelectedArray_.cbegin(), leadsSelectedArray_.cend(), true);
}

void UISettingsECGView::reloadFromDictionary()
{
    leadsSelectedArray_ = leadFlagsFromSetting(store_.value(QString::fromLatin1(kLeadsKey)), kDefaultLeads, kLeadsKey);
    for (std::size_t lead = 0; lead < kLeadFlagCount; ++lead)
        leadCheckButtonsArray_[qsizetype(lead)]->setSelected(leadsSelectedArray_[lead]);
    ecgSettingsView_->setDefaultDictionary(store_.value(QString::fromLatin1(kDisplayKey)).toMap());
}

void UISettingsECGView::save()
{
    store_.setValue(QString::fromLatin1(kLeadsKey), leadFlagsToSetting(leadsSelectedArray_));
    store_.setValue(QString::fromLatin1(kDisplayKey), ecgSettingsView_->currentSettings());
}

} // namespace corvana
