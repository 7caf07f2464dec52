#include "app/settings/UISettingDemoSignalView.h"

#include "app/settings/NumberSetting.h"
#include "app/settings/SettingsSectionControls.h"
#include "app/settings/SettingsStore.h"
#include "ecgtools/controls/StandardGeometry.h"
#include "ecgtools/controls/UIStandardBlockView.h"
#include "ecgtools/controls/UIStandardRadioSelectButton.h"
#include "ecgtools/controls/UIStandardSelectButton.h"

#include <algorithm>
#include <cmath>
#include <random>

namespace corvana {

namespace {

constexpr const char* kDemoKey = "DemoSignal";
constexpr const char* kDemoNameKey = "DemoName";
constexpr const char* kScopeKey = "spo2_scope";

constexpr float kPercent = 0.01f;
constexpr float kLowestBase = 0.90f;
constexpr float kLargestScope = 0.05f;
constexpr float kFullSaturation = 1.0f;
constexpr NumberSetting kBase{"spo2_base", 0.97, kLowestBase, kFullSaturation};
// A negative scope in the file stands for the usual spread.
constexpr float kNegativeScope = 0.03f;

// Design canvas.
constexpr qreal kDemoBlockHeight = 320;
constexpr qreal kSpO2BlockHeight = 360;
constexpr qreal kRadioLeft = 33;
constexpr qreal kRadioTop = 95;
constexpr qreal kRadioWidth = 600;
constexpr qreal kRadioHeight = 90;
constexpr qreal kRadioOverlap = 10;
constexpr qreal kLabelLeft = 100;
constexpr qreal kLabelTop = 110;
constexpr qreal kLabelWidth = 400;
constexpr qreal kRowHeight = 60;
constexpr qreal kRowGap = 30;
constexpr qreal kSelectorWidth = 200;

QString percentText(float fraction)
{
    return QString::asprintf("%.0f%%", double(fraction * 100));
}

// One item per percent from `first` while below `end`, counted in single precision as the
// stored values are.
NSItemObjects percentItems(float first, float end)
{
    NSItemObjects items;
    for (float value = first; value < end; value += kPercent)
        items.append(NSItemObject(percentText(value), value));
    return items;
}

float storedScope(const SettingsStore& store)
{
    bool ok = false;
    const float scope = store.value(QString::fromLatin1(kScopeKey)).toFloat(&ok);
    if (!ok || !std::isfinite(scope))
        return 0;
    if (scope < 0)
        return kNegativeScope;
    return std::min(scope, kLargestScope);
}

uint32_t randomNumber()
{
    thread_local std::minstd_rand generator{std::random_device{}()};
    return uint32_t(generator());
}

} // namespace

UISettingDemoSignalView::UISettingDemoSignalView(const QRectF& frame, SettingsStore& store, float scale,
                                                 QWidget* parent)
    : QWidget(parent)
    , store_(store)
{
    setGeometry(widgetRect(frame));
    SettingsSectionControls::makeWhite(this);
    buildDemoBlock(scale);
    buildSpO2Block(scale);
    reloadFromDictionary();
}

NSItemObjects UISettingDemoSignalView::baseItems()
{
    return percentItems(kLowestBase, kFullSaturation);
}

NSItemObjects UISettingDemoSignalView::scopeItems()
{
    return percentItems(0, kLargestScope);
}

void UISettingDemoSignalView::buildDemoBlock(float scale)
{
    const SettingsSectionControls c(scale);
    demoBlock_ = c.block(this, SettingsSectionControls::kFirstBlockTop, width(), kDemoBlockHeight, tr("Demo"));
    offDemoButton_ = c.radio(demoBlock_, QRectF(kRadioLeft, kRadioTop, kRadioWidth, kRadioHeight), tr("OFF"));
    onDemoButton_ = c.radio(demoBlock_, QRectF(kRadioLeft, kRadioTop + kRadioHeight - kRadioOverlap, kRadioWidth,
                                               kRadioHeight),
                            tr("ON"));
    for (UIStandardRadioSelectButton* b : {offDemoButton_, onDemoButton_})
        connect(b, &QAbstractButton::clicked, this, [this, b] { demoButtonAction(b); });
}

void UISettingDemoSignalView::buildSpO2Block(float scale)
{
    const SettingsSectionControls c(scale);
    const qreal top = (demoBlock_->geometry().bottom() + 1) / scale;
    spo2Block_ = c.block(this, top, width(), kSpO2BlockHeight, tr("SpO2 Demo"));
    spo2BaseSelectButton_ = percentSelector(scale, kLabelTop, tr("Base SpO2 value:"), baseItems(), base_);
    spo2ScopeSelectButton_ = percentSelector(scale, kLabelTop + kRowHeight + kRowGap, tr("Random SpO2 scope:"),
                                             scopeItems(), scope_);
}

UIStandardSelectButton* UISettingDemoSignalView::percentSelector(float scale, qreal top, const QString& label,
                                                                 const NSItemObjects& items, std::atomic<float>& value)
{
    const SettingsSectionControls c(scale);
    c.label(spo2Block_, QRectF(kLabelLeft, top, kLabelWidth, kRowHeight), label);
    auto* selector = new UIStandardSelectButton(c.frame(kLabelLeft + kLabelWidth, top, kSelectorWidth, kRowHeight),
                                                scale, spo2Block_);
    selector->setAvailableItems(items);
    selector->setChangedHandler([selector, &value](const QString&) { value = selector->inner(); });
    return selector;
}

void UISettingDemoSignalView::show(UIStandardSelectButton* selector, float value)
{
    selector->setTitle(percentText(value));
    selector->setInner(value);
}

void UISettingDemoSignalView::demoButtonAction(UIStandardRadioSelectButton* sender)
{
    SettingsSectionControls::selectOnly({offDemoButton_, onDemoButton_}, sender);
}

bool UISettingDemoSignalView::openDemo() const
{
    return store_.value(QString::fromLatin1(kDemoKey)).toBool();
}

void UISettingDemoSignalView::reloadFromDictionary()
{
    if (!changed_)
        return;
    const bool demo = openDemo();
    onDemoButton_->setSelected(demo);
    offDemoButton_->setSelected(!demo);
    base_ = float(kBase.read(store_));
    scope_ = storedScope(store_);
    show(spo2BaseSelectButton_, base_);
    show(spo2ScopeSelectButton_, scope_);
    changed_ = false;
}

void UISettingDemoSignalView::save()
{
    store_.setValue(QString::fromLatin1(kDemoKey), onDemoButton_->isSelected());
    // The recording is fixed; a name kept from older files would only mislead.
    store_.remove(QString::fromLatin1(kDemoNameKey));
    store_.setValue(kBase.name(), double(spo2BaseSelectButton_->inner()));
    store_.setValue(QString::fromLatin1(kScopeKey), double(spo2ScopeSelectButton_->inner()));
}

float UISettingDemoSignalView::randomSpO2() const
{
    const float base = base_;
    const float scope = scope_;
    if (scope == 0)
        return base;
    const uint32_t steps = uint32_t(scope * 100.0f) + 1;
    const float offset = float(randomNumber() % steps) / 100.0f;
    const float value = randomNumber() % 2 == 0 ? base + offset : base - offset;
    return std::min(value, kFullSaturation);
}

} // namespace corvana
