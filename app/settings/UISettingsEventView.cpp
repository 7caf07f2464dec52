#include "app/settings/UISettingsEventView.h"

#include "app/settings/NumberSetting.h"
#include "app/settings/SettingsLog.h"
#include "app/settings/SettingsSectionControls.h"
#include "app/settings/SettingsStore.h"
#include "app/settings/UISettingsUnitView.h"
#include "app/settings/UnitFormatter.h"
#include "ecgtools/controls/StandardGeometry.h"
#include "ecgtools/controls/StandardPalette.h"
#include "ecgtools/controls/UIStandardBlockView.h"
#include "ecgtools/controls/UIStandardCheckBoxButton.h"
#include "ecgtools/controls/UIStandardInputTextField.h"
#include "ecgtools/controls/UIStandardLabel.h"
#include "ecgtools/util/Tolvane.h"

#include <tuple>

namespace corvana {

namespace {

constexpr NumberSetting kSTElevation{"ST_ELEVATION_KEY", 0.1, 0.1, 0.5};
constexpr NumberSetting kSTDepression{"ST_DEPRESSION_KEY", 0.1, 0.1, 0.5};
constexpr NumberSetting kDeltaSTElevation{"DELTA_ST_ELEVATION_KEY", 0.1, 0.1, 0.3};
constexpr NumberSetting kDeltaSTDepression{"DELTA_ST_DEPRESSION_KEY", 0.1, 0.1, 0.3};
constexpr NumberSetting kSTDuration{"st_duration", 60, 30, 120};
constexpr NumberSetting kSys{"sys", 150, 140, 180};
constexpr NumberSetting kDia{"dia", 100, 90, 120};
constexpr NumberSetting kSpO2Value{"event_spo2_value", 85, 85, 95};
constexpr NumberSetting kSpO2Duration{"event_spo2_duration", 10, 5, 30, 10};

constexpr const char* kLeadsKey = "enable_event_leads";
constexpr const char* kBPSwitchKey = "bp_switch";
constexpr const char* kSpO2SwitchKey = "event_spo2_switch";
constexpr LeadFlags kAllLeads{true, true, true, true, true, true, true, true, true, true, true, true};
constexpr double kMmPerMv = 10;

// Design canvas: blocks, the lead columns and the column of ST conditions.
constexpr qreal kSTBlockHeight = 784;
constexpr qreal kBPBlockHeight = 258;
constexpr qreal kSpO2BlockHeight = 350;
constexpr qreal kRowTop = 95;
constexpr qreal kRowHeight = 90;
constexpr qreal kFieldInset = 15; // fields are 60 high, centred in a 90-high row
constexpr qreal kFieldHeight = 60;
constexpr qreal kFieldWidth = 160;
constexpr qreal kLeadLeft = 60;
constexpr qreal kLeadColumnWidth = 210;
constexpr qreal kLeadWidth = 200;
constexpr int kLeadRows = 6;
constexpr qreal kConditionLeft = 520;
constexpr qreal kConditionWidth = 440;
constexpr qreal kConditionFieldLeft = 970;
constexpr qreal kUnitLeft = 1140;
constexpr qreal kUnitWidth = 80;
constexpr qreal kLimitLeft = 380;
constexpr qreal kSpO2DurationLeft = 580;
constexpr qreal kLabelGap = 10;

bool storedSwitch(const SettingsStore& store, const char* key)
{
    return store.value(QString::fromLatin1(key)).toBool();
}

void storeSwitch(SettingsStore& store, const char* key, const UIStandardCheckBoxButton* button)
{
    store.setValue(QString::fromLatin1(key), button->isSelected());
}

// A field's number inside its range, logged when the typed text was not taken as it stands.
double acceptedValue(const NumberSetting& setting, const QString& text, double typed)
{
    const double accepted = setting.fromVariant(typed);
    bool ok = false;
    text.toDouble(&ok);
    if (!ok || accepted != typed)
        qCInfo(lcSettings) << setting.key << "text" << text << "is outside the offered range; saved" << accepted;
    return accepted;
}

void storeFieldText(SettingsStore& store, const NumberSetting& setting, const UIStandardInputTextField* field)
{
    const QString text = field->text();
    store.setValue(setting.name(), NumberSetting::wholeText(acceptedValue(setting, text, text.toDouble())));
}

} // namespace

// One ST condition: its switch key, threshold, check box and field, and its largest
// threshold in mm.
struct UISettingsEventView::STCondition
{
    const char* switchKey;
    const NumberSetting& threshold;
    UIStandardCheckBoxButton* button;
    UIStandardInputTextField* input;
    int maxMm;
};

UISettingsEventView::UISettingsEventView(const QRectF& frame, SettingsStore& store, float scale, QWidget* parent)
    : QWidget(parent)
    , store_(store)
{
    setGeometry(widgetRect(frame));
    SettingsSectionControls::makeWhite(this);
    buildSTBlock(frame, scale);
    buildBPBlock(scale);
    buildSpO2Block(scale);
    reloadFromDictionary();
}

void UISettingsEventView::buildSTBlock(const QRectF& frame, float scale)
{
    const SettingsSectionControls c(scale);
    stBlock_ = c.block(this, SettingsSectionControls::kFirstBlockTop, frame.width(), kSTBlockHeight, tr("ST Event"));
    // Two columns, I to aVF and V1 to V6, row by row (I beside V1).
    for (std::size_t lead = 0; lead < kLeadFlagCount; ++lead) {
        const qreal x = kLeadLeft + qreal(lead / kLeadRows) * kLeadColumnWidth;
        const qreal y = kRowTop + qreal(lead % kLeadRows) * kRowHeight;
        auto* box = c.checkBox(stBlock_, QRectF(x, y, kLeadWidth, kRowHeight), Tolvane::leadName(int64_t(lead)));
        box->setTitleColor(palette::hex(palette::kControlText), ControlState::Normal);
        box->setTitleColor(palette::hex(palette::kControlText, palette::kDisabledAlpha), ControlState::Disabled);
        connect(box, &QAbstractButton::clicked, this, [this, box] { leadCheckButtonAction(box); });
        leadCheckButtonsArray_.append(box);
    }
    std::tie(stEleButton_, stEleInput_) = stRow(0, tr("ST elevation:"), scale);
    std::tie(stDepButton_, stDepInput_) = stRow(1, tr("ST depression:"), scale);
    std::tie(stDeltaEleButton_, stDeltaEleInput_) = stRow(2, tr("DeltaST elevation:"), scale);
    std::tie(stDeltaDepButton_, stDeltaDepInput_) = stRow(3, tr("DeltaST depression:"), scale);

    // The duration row: its text ends just before the field, under the fields above.
    const qreal y = kRowTop + 4 * kRowHeight + kFieldInset;
    c.label(stBlock_, QRectF(kConditionLeft, y, kConditionFieldLeft - kLabelGap - kConditionLeft, kFieldHeight),
            tr("ST event:                duration"), Qt::AlignRight | Qt::AlignVCenter);
    stDurationInput_ = c.field(stBlock_, QRectF(kConditionFieldLeft, y, kFieldWidth, kFieldHeight),
                               QStringLiteral("^([3-9][0-9]|1[0-1][0-9]|120)$"), QStringLiteral("30 - 120"),
                               QStringLiteral("60"));
    c.label(stBlock_, QRectF(kUnitLeft, y, kUnitWidth, kFieldHeight), tr("s"));
}

std::pair<UIStandardCheckBoxButton*, UIStandardInputTextField*> UISettingsEventView::stRow(int row, const QString& title,
                                                                                          float scale)
{
    const SettingsSectionControls c(scale);
    const qreal y = kRowTop + row * kRowHeight;
    auto* button = c.checkBox(stBlock_, QRectF(kConditionLeft, y, kConditionWidth, kRowHeight), title);
    auto* input = c.field(stBlock_, QRectF(kConditionFieldLeft, y + kFieldInset, kFieldWidth, kFieldHeight), QString(),
                          QString(), QString());
    // The unit follows the ST unit; "mm" until the first `changeSTLabel`.
    stUnitLabels_.append(c.label(stBlock_, QRectF(kUnitLeft, y + kFieldInset, kUnitWidth, kFieldHeight), tr("mm")));
    return {button, input};
}

void UISettingsEventView::buildBPBlock(float scale)
{
    const SettingsSectionControls c(scale);
    bpBlock_ = c.block(this, c.topAfter(stBlock_), width(), kBPBlockHeight, tr("BP Event"));
    const qreal y = kRowTop + kFieldInset;
    bpButton_ = c.checkBox(bpBlock_, QRectF(kLeadLeft, kRowTop, kLimitLeft - kLeadLeft, kRowHeight), tr("Sys/Dia:"));
    sysInput_ = c.field(bpBlock_, QRectF(kLimitLeft, y, kFieldWidth, kFieldHeight),
                        QStringLiteral("^(1[4-7][0-9]|180)$"), QStringLiteral("140 - 180"), QStringLiteral("150"));
    c.label(bpBlock_, QRectF(kLimitLeft + kFieldWidth, y, 40, kFieldHeight), QStringLiteral("/"), Qt::AlignCenter);
    diaInput_ = c.field(bpBlock_, QRectF(kLimitLeft + kFieldWidth + 40, y, kFieldWidth, kFieldHeight),
                        QStringLiteral("^(9[0-9]|1[0-1][0-9]|120)$"), QStringLiteral("90 - 120"), QStringLiteral("100"));
    c.label(bpBlock_, QRectF(kLimitLeft + 2 * kFieldWidth + 60, y, 140, kFieldHeight), tr("mmHg"));
}

void UISettingsEventView::buildSpO2Block(float scale)
{
    const SettingsSectionControls c(scale);
    spo2Block_ = c.block(this, c.topAfter(bpBlock_), width(), kSpO2BlockHeight, tr("SpO2 Event"));
    const qreal y = kRowTop + kFieldInset;
    spo2Button_ = c.checkBox(spo2Block_, QRectF(kLeadLeft, kRowTop, kLimitLeft - kLeadLeft, kRowHeight), tr("SpO2:"));
    spo2Input_ = c.field(spo2Block_, QRectF(kLimitLeft, y, kFieldWidth, kFieldHeight),
                         QStringLiteral("^(8[5-9]|9[0-5])$"), QStringLiteral("85% - 95%"), QStringLiteral("85"));
    c.label(spo2Block_, QRectF(kLimitLeft + kFieldWidth, y, 40, kFieldHeight), QStringLiteral("%"), Qt::AlignCenter);

    const qreal y2 = y + kRowHeight;
    c.label(spo2Block_, QRectF(kLeadLeft, y2, kSpO2DurationLeft - kLabelGap - kLeadLeft, kFieldHeight),
            tr("SpO2 event:            duration"), Qt::AlignRight | Qt::AlignVCenter);
    spo2DurationInput_ = c.field(spo2Block_, QRectF(kSpO2DurationLeft, y2, kFieldWidth, kFieldHeight),
                                 QStringLiteral("^([5-9]|[1-2][0-9]|30)$"), QStringLiteral("5s - 30s"),
                                 QStringLiteral("10"));
    c.label(spo2Block_, QRectF(kSpO2DurationLeft + kFieldWidth, y2, 40, kFieldHeight), tr("s"), Qt::AlignCenter);
}

std::array<UISettingsEventView::STCondition, 4> UISettingsEventView::stConditions() const
{
    return {{{"ST_ele_switch", kSTElevation, stEleButton_, stEleInput_, 5},
             {"ST_dep_switch", kSTDepression, stDepButton_, stDepInput_, 5},
             {"Delta_ST_ele_switch", kDeltaSTElevation, stDeltaEleButton_, stDeltaEleInput_, 3},
             {"Delta_ST_dep_switch", kDeltaSTDepression, stDeltaDepButton_, stDeltaDepInput_, 3}}};
}

float UISettingsEventView::stElevation() const
{
    return static_cast<float>(kSTElevation.read(store_));
}

float UISettingsEventView::stDepression() const
{
    return static_cast<float>(kSTDepression.read(store_));
}

float UISettingsEventView::deltaSTElevation() const
{
    return static_cast<float>(kDeltaSTElevation.read(store_));
}

float UISettingsEventView::deltaSTDepression() const
{
    return static_cast<float>(kDeltaSTDepression.read(store_));
}

int UISettingsEventView::stDuration() const
{
    return static_cast<int>(kSTDuration.read(store_));
}

int UISettingsEventView::BPSys() const
{
    return static_cast<int>(kSys.read(store_));
}

int UISettingsEventView::BPDia() const
{
    return static_cast<int>(kDia.read(store_));
}

bool UISettingsEventView::monitorSpO2Event() const
{
    return spo2Button_->isSelected();
}

float UISettingsEventView::eventSpO2Value() const
{
    return static_cast<float>(kSpO2Value.fromVariant(spo2Input_->text()));
}

float UISettingsEventView::eventSpO2Duration() const
{
    return static_cast<float>(kSpO2Duration.fromVariant(spo2DurationInput_->text()));
}

EventThresholds UISettingsEventView::currentThresholds() const
{
    EventThresholds t;
    t.enableLead = enableLead_;
    t.stElevationOn = stEleButton_->isSelected();
    t.stElevation = stElevation();
    t.stDepressionOn = stDepButton_->isSelected();
    t.stDepression = stDepression();
    t.deltaSTElevationOn = stDeltaEleButton_->isSelected();
    t.deltaSTElevation = deltaSTElevation();
    t.deltaSTDepressionOn = stDeltaDepButton_->isSelected();
    t.deltaSTDepression = deltaSTDepression();
    t.stDuration = stDuration();
    t.bpOn = bpButton_->isSelected();
    t.bpSys = BPSys();
    t.bpDia = BPDia();
    t.spo2On = monitorSpO2Event();
    t.spo2Value = eventSpO2Value();
    t.spo2Duration = eventSpO2Duration();
    return t;
}

unsigned UISettingsEventView::isAvailableSTEventCurrentST(const LeadSTValues& current, const LeadSTValues& resting)
{
    return decider_.isAvailableSTEvent(current, resting, currentThresholds());
}

bool UISettingsEventView::isAvailableSpO2Event(float spo2)
{
    return decider_.isAvailableSpO2Event(spo2, currentThresholds());
}

bool UISettingsEventView::isAvailableBPEventSys(float sys, float dia) const
{
    return EventDecider::isAvailableBPEvent(sys, dia, currentThresholds());
}

void UISettingsEventView::leadCheckButtonAction(UIStandardCheckBoxButton* sender)
{
    const qsizetype lead = leadCheckButtonsArray_.indexOf(sender);
    if (lead >= 0)
        enableLead_[std::size_t(lead)] = sender->isSelected();
}

uint32_t UISettingsEventView::shownSTUnit() const
{
    if (unitView_)
        return unitView_->currentSTUnit();
    return store_.value(QStringLiteral("StUnit")).toUInt();
}

void UISettingsEventView::changeSTLabel()
{
    mySTUnit_ = shownSTUnit();
    for (UIStandardLabel* label : stUnitLabels_)
        label->setText(UnitFormatter::stStringFor(mySTUnit_));
    // Any unit but mm is shown in mV, as every ST text of the application is.
    const bool mm = mySTUnit_ == kSTUnitMm;
    for (const STCondition& condition : stConditions()) {
        const double mV = condition.threshold.read(store_);
        const QString max = QString::number(condition.maxMm);
        condition.input->setHelpString(mm ? QStringLiteral("1 - %1").arg(max) : QStringLiteral("0.1 - 0.%1").arg(max));
        condition.input->setRegex(mm ? QStringLiteral("^([1-%1])$").arg(max) : QStringLiteral("^(0\\.[1-%1])$").arg(max));
        condition.input->setText(mm ? QString::number(mV * kMmPerMv, 'f', 0) : QString::number(mV, 'f', 1));
    }
}

void UISettingsEventView::reloadFromDictionary()
{
    enableLead_ = leadFlagsFromSetting(store_.value(QString::fromLatin1(kLeadsKey)), kAllLeads, kLeadsKey);
    for (std::size_t lead = 0; lead < kLeadFlagCount; ++lead)
        leadCheckButtonsArray_[qsizetype(lead)]->setSelected(enableLead_[lead]);
    stDurationInput_->setText(kSTDuration.readText(store_));
    for (const STCondition& condition : stConditions())
        condition.button->setSelected(storedSwitch(store_, condition.switchKey));
    bpButton_->setSelected(storedSwitch(store_, kBPSwitchKey));
    sysInput_->setText(kSys.readText(store_));
    diaInput_->setText(kDia.readText(store_));
    spo2Button_->setSelected(storedSwitch(store_, kSpO2SwitchKey));
    spo2Input_->setText(kSpO2Value.readText(store_));
    spo2DurationInput_->setText(kSpO2Duration.readText(store_));
    changeSTLabel();
}

void UISettingsEventView::save()
{
    store_.setValue(QString::fromLatin1(kLeadsKey), leadFlagsToSetting(enableLead_));
    const double perMv = mySTUnit_ == kSTUnitMm ? kMmPerMv : 1;
    for (const STCondition& condition : stConditions()) {
        storeSwitch(store_, condition.switchKey, condition.button);
        const QString text = condition.input->text();
        store_.setValue(condition.threshold.name(), acceptedValue(condition.threshold, text, text.toDouble() / perMv));
    }
    storeFieldText(store_, kSTDuration, stDurationInput_);
    storeSwitch(store_, kBPSwitchKey, bpButton_);
    storeFieldText(store_, kSys, sysInput_);
    storeFieldText(store_, kDia, diaInput_);
    storeSwitch(store_, kSpO2SwitchKey, spo2Button_);
    storeFieldText(store_, kSpO2Value, spo2Input_);
    storeFieldText(store_, kSpO2Duration, spo2DurationInput_);
}

} // namespace corvana
