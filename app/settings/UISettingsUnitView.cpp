#include "app/settings/UISettingsUnitView.h"

#include "app/settings/LocaleIdentifier.h"
#include "app/settings/SettingsLog.h"
#include "app/settings/SettingsSectionControls.h"
#include "app/settings/SettingsStore.h"
#include "app/settings/SettingsViewController.h"
#include "ecgtools/controls/StandardGeometry.h"
#include "ecgtools/controls/UIStandardBlockView.h"
#include "ecgtools/controls/UIStandardRadioSelectButton.h"

#include <optional>

namespace corvana {

namespace {

constexpr const char* kHeightKey = "HeightUnit";
constexpr const char* kWeightKey = "WeightUnit";
constexpr const char* kSpeedKey = "SpeedUnit";
constexpr const char* kPowerKey = "PowerUnit";
constexpr const char* kBpKey = "BpUnit";
constexpr const char* kStKey = "StUnit";

constexpr qreal kBlockHeight = 250;
constexpr qreal kRadioLeft = 30;
constexpr qreal kRadioTop = 95;
constexpr qreal kRadioWidth = 300;
constexpr qreal kRadioHeight = 90;
constexpr qreal kRadioGap = 10;

constexpr float kLocaleSampleWeightKg = 55;
constexpr float kLocaleSampleHeightCm = 170;

uint32_t storedCode(const SettingsStore& store, const char* key)
{
    return store.value(QString::fromLatin1(key)).toUInt();
}

// A row of radio buttons in a block, left to right.
QList<UIStandardRadioSelectButton*> radioRow(const SettingsSectionControls& controls, UIStandardBlockView* block,
                                             const QStringList& titles)
{
    QList<UIStandardRadioSelectButton*> row;
    for (qsizetype i = 0; i < titles.size(); ++i) {
        const qreal x = kRadioLeft + i * (kRadioWidth + kRadioGap);
        row.append(controls.radio(block, QRectF(x, kRadioTop, kRadioWidth, kRadioHeight), titles[i]));
    }
    return row;
}

// `text` of the locale the identifier names; "" and a log line when it names none.
QString textInLocale(const QString& identifier, const std::function<QString(const QLocale&)>& text)
{
    const std::optional<QLocale> locale = LocaleIdentifier::locale(identifier);
    if (!locale) {
        qCWarning(lcSettings) << "No locale has the identifier" << identifier;
        return QString();
    }
    return text(*locale);
}

} // namespace

UISettingsUnitView::UISettingsUnitView(const QRectF& frame, SettingsStore& store, float scale, QWidget* parent)
    : QWidget(parent)
    , store_(store)
    , localesArray_(LocaleIdentifier::available())
{
    setGeometry(widgetRect(frame));
    SettingsSectionControls::makeWhite(this);
    buildControls(scale);
    reloadFromDictionary();
}

void UISettingsUnitView::buildControls(float scale)
{
    const SettingsSectionControls controls(scale);
    heightBlock_ = controls.block(this, SettingsSectionControls::kFirstBlockTop, width(), kBlockHeight, tr("Height"));
    const auto heights = radioRow(controls, heightBlock_, {tr("cm"), tr("ft"), tr("auto")});
    cmHeightButton_ = heights[0];
    ftHeightButton_ = heights[1];
    autoHeightButton_ = heights[2];

    weightBlock_ = controls.block(this, controls.topAfter(heightBlock_), width(), kBlockHeight, tr("Weight"));
    const auto weights = radioRow(controls, weightBlock_, {tr("kg"), tr("lb"), tr("auto")});
    kgWeightButton_ = weights[0];
    lbWeightButton_ = weights[1];
    autoWeightButton_ = weights[2];

    stBlock_ = controls.block(this, controls.topAfter(weightBlock_), width(), kBlockHeight, tr("ST"));
    const auto sts = radioRow(controls, stBlock_, {tr("mm"), tr("mV")});
    mmButton_ = sts[0];
    mVButton_ = sts[1];

    for (UIStandardRadioSelectButton* b : heightGroup())
        connect(b, &QAbstractButton::clicked, this, [this, b] { heightButtonAction(b); });
    for (UIStandardRadioSelectButton* b : weightGroup())
        connect(b, &QAbstractButton::clicked, this, [this, b] { weightButtonAction(b); });
    for (UIStandardRadioSelectButton* b : stGroup())
        connect(b, &QAbstractButton::clicked, this, [this, b] { stButtonAction(b); });
}

QList<UIStandardRadioSelectButton*> UISettingsUnitView::heightGroup() const
{
    return {cmHeightButton_, ftHeightButton_, autoHeightButton_};
}

QList<UIStandardRadioSelectButton*> UISettingsUnitView::weightGroup() const
{
    return {kgWeightButton_, lbWeightButton_, autoWeightButton_};
}

QList<UIStandardRadioSelectButton*> UISettingsUnitView::stGroup() const
{
    return {mmButton_, mVButton_};
}

void UISettingsUnitView::save()
{
    store_.setValue(QString::fromLatin1(kHeightKey), qint64(currentHeightUnit()));
    store_.setValue(QString::fromLatin1(kWeightKey), qint64(currentWeightUnit()));
    store_.setValue(QString::fromLatin1(kStKey), qint64(currentSTUnit()));
    store_.setValue(QString::fromLatin1(kSpeedKey), qint64(currentSpeedUnit()));
    store_.setValue(QString::fromLatin1(kPowerKey), qint64(currentPowerUnit()));
    store_.setValue(QString::fromLatin1(kBpKey), qint64(currentBPUnit()));
}

void UISettingsUnitView::reloadFromDictionary()
{
    if (!changed_)
        return;
    heightUnit_ = storedCode(store_, kHeightKey);
    weightUnit_ = storedCode(store_, kWeightKey);
    speedUnit_ = storedCode(store_, kSpeedKey);
    powerUnit_ = storedCode(store_, kPowerKey);
    bpUnit_ = storedCode(store_, kBpKey);
    stUnit_ = storedCode(store_, kStKey);
    showUnits();
    changed_ = false;
}

void UISettingsUnitView::showUnits()
{
    const auto pick = [](uint32_t code, UIStandardRadioSelectButton* metric, UIStandardRadioSelectButton* imperial,
                         UIStandardRadioSelectButton* locale) {
        if (code == kUnitMetric)
            return metric;
        return code == kUnitLocale ? locale : imperial;
    };
    SettingsSectionControls::selectOnly(heightGroup(),
                                        pick(currentHeightUnit(), cmHeightButton_, ftHeightButton_, autoHeightButton_));
    SettingsSectionControls::selectOnly(weightGroup(),
                                        pick(currentWeightUnit(), kgWeightButton_, lbWeightButton_, autoWeightButton_));
    SettingsSectionControls::selectOnly(stGroup(), currentSTUnit() == kSTUnitMm ? mmButton_ : mVButton_);
}

void UISettingsUnitView::heightButtonAction(UIStandardRadioSelectButton* sender)
{
    SettingsSectionControls::selectOnly(heightGroup(), sender);
    heightUnit_ = sender == cmHeightButton_ ? kUnitMetric : sender == ftHeightButton_ ? kUnitImperial : kUnitLocale;
}

void UISettingsUnitView::weightButtonAction(UIStandardRadioSelectButton* sender)
{
    SettingsSectionControls::selectOnly(weightGroup(), sender);
    weightUnit_ = sender == kgWeightButton_ ? kUnitMetric : sender == lbWeightButton_ ? kUnitImperial : kUnitLocale;
}

void UISettingsUnitView::stButtonAction(UIStandardRadioSelectButton* sender)
{
    SettingsSectionControls::selectOnly(stGroup(), sender);
    stUnit_ = mmButton_->isSelected() ? kSTUnitMm : kSTUnitMv;
    if (stUnitChangedHandler_)
        stUnitChangedHandler_();
}

QString UISettingsUnitView::currentSTUnitString() const
{
    return UnitFormatter::stUnitString(currentSTUnit());
}

QString UISettingsUnitView::currentSTValueFor(float mV) const
{
    return UnitFormatter::stValueText(mV, currentSTUnit());
}

float UISettingsUnitView::stValueFromInput(float typed) const
{
    return UnitFormatter::stValueFromInput(typed, currentSTUnit());
}

QString UISettingsUnitView::currentSTSlopeUnitString() const
{
    return UnitFormatter::stSlopeUnitString(currentSTUnit());
}

QString UISettingsUnitView::currentSTSlopeValueFor(float mVPerS) const
{
    return UnitFormatter::stSlopeValueText(mVPerS, currentSTUnit());
}

float UISettingsUnitView::stSlopeFromInput(float typed) const
{
    return UnitFormatter::stSlopeFromInput(typed, currentSTUnit());
}

UISettingsUnitView::Units UISettingsUnitView::applicationUnits()
{
    SettingsViewController& settings = SettingsViewController::defaultSettings();
    if (const UISettingsUnitView* view = settings.unitView())
        return {view->currentHeightUnit(), view->currentWeightUnit()};
    return {storedCode(settings.store(), kHeightKey), storedCode(settings.store(), kWeightKey)};
}

QString UISettingsUnitView::weightStringWith(float kg)
{
    return UnitFormatter::weightString(kg, applicationUnits().weight);
}

QString UISettingsUnitView::heightStringWith(float cm)
{
    return UnitFormatter::heightString(cm, applicationUnits().height);
}

NSItemObjects UISettingsUnitView::weightAvailablesArray()
{
    return UnitFormatter::weightItems(applicationUnits().weight);
}

NSItemObjects UISettingsUnitView::heightAvailablesArray()
{
    return UnitFormatter::heightItems(applicationUnits().height);
}

QString UISettingsUnitView::stringForLocaleIdentifier(const QString& identifier)
{
    return textInLocale(identifier, &LocaleIdentifier::displayName);
}

QString UISettingsUnitView::weightWithLocale(const QString& identifier)
{
    return textInLocale(identifier, [](const QLocale& locale) {
        return UnitFormatter::weightString(kLocaleSampleWeightKg, kUnitLocale, locale);
    });
}

QString UISettingsUnitView::heightWithLocale(const QString& identifier)
{
    return textInLocale(identifier, [](const QLocale& locale) {
        return UnitFormatter::heightString(kLocaleSampleHeightCm, kUnitLocale, locale);
    });
}

} // namespace corvana
