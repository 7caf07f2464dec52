#include "app/settings/UISettingFilterView.h"

#include "app/settings/SettingsSectionControls.h"
#include "app/settings/SettingsStore.h"
#include "ecgtools/controls/StandardGeometry.h"
#include "ecgtools/controls/UIStandardBlockView.h"
#include "ecgtools/controls/UIStandardCheckBoxButton.h"
#include "ecgtools/controls/UIStandardRadioSelectButton.h"
#include "ecgtools/util/Tolvane.h"

#include <QCoreApplication>

namespace corvana {

namespace {

constexpr const char* kLpKey = "lpfilter";
constexpr const char* kAcKey = "acfilter";
constexpr const char* kEmgKey = "emg";
constexpr const char* kContext = "UISettingFilterView";

constexpr float kRegionalMains = -1;
constexpr float kLpUnknownHz = 100;
constexpr UISettingFilterView::Choice kLpChoices[] = {
    {QT_TRANSLATE_NOOP("UISettingFilterView", "OFF"), 0},
    {QT_TRANSLATE_NOOP("UISettingFilterView", "40Hz"), 40},
    {QT_TRANSLATE_NOOP("UISettingFilterView", "70Hz"), 70},
    {QT_TRANSLATE_NOOP("UISettingFilterView", "100Hz"), 100},
};
constexpr UISettingFilterView::Choice kAcChoices[] = {
    {QT_TRANSLATE_NOOP("UISettingFilterView", "OFF"), 0},
    {QT_TRANSLATE_NOOP("UISettingFilterView", "50Hz"), 50},
    {QT_TRANSLATE_NOOP("UISettingFilterView", "60Hz"), 60},
    {QT_TRANSLATE_NOOP("UISettingFilterView", "Auto"), kRegionalMains},
};

// Design canvas.
constexpr qreal kBlockHeight = 475;
constexpr qreal kRadioLeft = 33;
constexpr qreal kRadioTop = 95;
constexpr qreal kRadioWidth = 500;
constexpr qreal kRadioHeight = 90;
constexpr qreal kRadioOverlap = 10;
constexpr qreal kEmgOverlap = 35;

QString shownTitle(const char* key)
{
    return QCoreApplication::translate(kContext, key);
}

// The stored text names this choice: its own name, or its title in the language in use.
bool names(const QString& stored, const char* key)
{
    return stored == QLatin1String(key) || stored == shownTitle(key);
}

} // namespace

UISettingFilterView::UISettingFilterView(const QRectF& frame, SettingsStore& store, float scale, QWidget* parent)
    : QWidget(parent)
    , store_(store)
{
    setGeometry(widgetRect(frame));
    SettingsSectionControls::makeWhite(this);
    const SettingsSectionControls c(scale);
    lowpassBgView_ = c.block(this, SettingsSectionControls::kFirstBlockTop, width(), kBlockHeight, tr("LP Filter"));
    lpButtons_ = buildBlock(lowpassBgView_, kLpChoices, scale);
    acBgView_ = c.block(this, c.topAfter(lowpassBgView_), width(), kBlockHeight, tr("AC Notch"));
    acButtons_ = buildBlock(acBgView_, kAcChoices, scale);
    for (UIStandardRadioSelectButton* b : lpButtons_)
        connect(b, &QAbstractButton::clicked, this, [this, b] { filterButtonAction(b); });
    for (UIStandardRadioSelectButton* b : acButtons_)
        connect(b, &QAbstractButton::clicked, this, [this, b] { acButtonAction(b); });

    const qreal emgTop = (acBgView_->geometry().bottom() + 1) / scale - kEmgOverlap;
    emFilterButton_ = c.checkBox(this, QRectF(kRadioLeft, emgTop, kRadioWidth, kRadioHeight), tr("EM Filter"));
    connect(emFilterButton_, &QAbstractButton::clicked, this, &UISettingFilterView::emgFilterAction);
    reloadFromDictionary();
}

QList<UIStandardRadioSelectButton*> UISettingFilterView::buildBlock(UIStandardBlockView* block,
                                                                    std::span<const Choice> choices, float scale)
{
    const SettingsSectionControls c(scale);
    QList<UIStandardRadioSelectButton*> buttons;
    for (std::size_t i = 0; i < choices.size(); ++i) {
        const qreal top = kRadioTop + qreal(i) * (kRadioHeight - kRadioOverlap);
        buttons.append(c.radio(block, QRectF(kRadioLeft, top, kRadioWidth, kRadioHeight), shownTitle(choices[i].key)));
    }
    return buttons;
}

void UISettingFilterView::filterButtonAction(UIStandardRadioSelectButton* sender)
{
    SettingsSectionControls::selectOnly(lpButtons_, sender);
    changed_ = true;
}

void UISettingFilterView::acButtonAction(UIStandardRadioSelectButton* sender)
{
    SettingsSectionControls::selectOnly(acButtons_, sender);
    changed_ = true;
}

void UISettingFilterView::emgFilterAction()
{
    changed_ = true;
}

QString UISettingFilterView::chosenKey(const QList<UIStandardRadioSelectButton*>& buttons,
                                       std::span<const Choice> choices)
{
    for (qsizetype i = 0; i + 1 < buttons.size(); ++i) {
        if (buttons[i]->isSelected())
            return QString::fromLatin1(choices[std::size_t(i)].key);
    }
    return QString::fromLatin1(choices.back().key);
}

void UISettingFilterView::showStored(const QList<UIStandardRadioSelectButton*>& buttons,
                                     std::span<const Choice> choices, const QString& stored)
{
    for (qsizetype i = 0; i < buttons.size(); ++i)
        buttons[i]->setSelected(names(stored, choices[std::size_t(i)].key));
}

void UISettingFilterView::save()
{
    store_.setValue(QString::fromLatin1(kLpKey), chosenKey(lpButtons_, kLpChoices));
    store_.setValue(QString::fromLatin1(kAcKey), chosenKey(acButtons_, kAcChoices));
    store_.setValue(QString::fromLatin1(kEmgKey), emFilterButton_->isSelected());
    changed_ = false;
}

void UISettingFilterView::reloadFromDictionary()
{
    if (!changed_)
        return;
    showStored(lpButtons_, kLpChoices, store_.value(QString::fromLatin1(kLpKey)).toString());
    showStored(acButtons_, kAcChoices, store_.value(QString::fromLatin1(kAcKey)).toString());
    emFilterButton_->setSelected(emgFilter());
    changed_ = false;
}

float UISettingFilterView::frequency(const char* key, std::span<const Choice> choices, float unknown) const
{
    const QString stored = store_.value(QString::fromLatin1(key)).toString();
    for (const Choice& choice : choices) {
        if (names(stored, choice.key))
            return choice.hz;
    }
    return unknown;
}

float UISettingFilterView::lpFilter() const
{
    return frequency(kLpKey, kLpChoices, kLpUnknownHz);
}

float UISettingFilterView::acFilter() const
{
    const float hz = frequency(kAcKey, kAcChoices, kRegionalMains);
    return hz == kRegionalMains ? float(Tolvane::acInRegion()) : hz;
}

bool UISettingFilterView::emgFilter() const
{
    return store_.value(QString::fromLatin1(kEmgKey)).toBool();
}

} // namespace corvana
