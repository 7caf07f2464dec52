#include "app/settings/UISettingsDeviceView.h"

#include "app/settings/DeviceRoleBinding.h"
#include "app/settings/SettingsAlert.h"
#include "app/settings/SettingsLog.h"
#include "app/settings/SettingsSectionControls.h"
#include "app/settings/SettingsStore.h"
#include "app/settings/UISettingsBPTestViewController.h"
#include "app/settings/UISettingsDeviceTestViewController.h"
#include "app/settings/UISettingsSpO2TestViewController.h"
#include "ecgtools/controls/StandardGeometry.h"
#include "ecgtools/controls/UIStandardBlockView.h"
#include "ecgtools/controls/UIStandardButton.h"
#include "ecgtools/controls/UIStandardCheckBoxButton.h"
#include "ecgtools/controls/UIStandardLabel.h"
#include "ecgtools/controls/UIStandardSelectButton.h"
#include "ecgtools/util/Tolvane.h"

#include <QCoreApplication>
#include <QScrollArea>

namespace corvana {

namespace {

constexpr const char* kTypeKey = "device_last_type";
constexpr const char* kNameKey = "device_last_name";
constexpr const char* kPortKey = "device_last_port";
constexpr const char* kIncludeBPKey = "device_include_bp";
constexpr const char* kIncludeSpO2Key = "device_include_spo2";
constexpr const char* kBPPortKey = "bp_last_port";
constexpr const char* kBPIncludeSpO2Key = "bp_include_spo2";
constexpr const char* kSpO2NameKey = "spo2_last_name";
constexpr const char* kSpO2PortKey = "spo2_last_port";

// Blocks and rows on the design canvas.
constexpr qreal kStressBlockHeight = 509;
constexpr qreal kBPBlockHeight = 325;
constexpr qreal kSpO2BlockHeight = 355;
constexpr qreal kCaptionWidth = 170;
constexpr qreal kSelectorLeft = 190;
constexpr qreal kSelectorWidth = 531;
constexpr qreal kRowHeight = 60;
constexpr qreal kFirstRow = 115;
constexpr qreal kRowStep = 90;
constexpr qreal kTestLeft = 751;
constexpr qreal kTestWidth = 180;
constexpr qreal kCheckLeft = 164;
constexpr qreal kCheckWidth = 335;
constexpr qreal kCheckHeight = 90;
constexpr qreal kCheckGap = 30;
constexpr qreal kCheckBelowRow = 6;
constexpr int kScrollHeightPoints = 800;

// Capability mask of a model: bit 0 its own blood pressure, bit 1 its own SpO2.
constexpr int kBuiltInBP = 1;
constexpr int kBuiltInSpO2 = 2;
constexpr int kKnownCapabilities = kBuiltInBP | kBuiltInSpO2;

// A text of one character or less (a stored blank) names no device.
bool namesADevice(const QString& text)
{
    return text.size() > 1;
}

NSItemObjects indexedItems(const QStringList& texts)
{
    NSItemObjects items;
    for (qsizetype i = 0; i < texts.size(); ++i)
        items.append(NSItemObject(texts[i], float(i)));
    return items;
}

QStringList modelNames(const StressECGDeviceManager::Drivers& drivers)
{
    QStringList names;
    for (const auto& driver : drivers)
        names << driver->name().value_or(QString());
    return names;
}

struct SelectorRow
{
    UIStandardLabel* caption;
    UIStandardSelectButton* selector;
};

SelectorRow selectorRow(const SettingsSectionControls& c, QWidget* block, qreal y, const QString& caption)
{
    auto* label = c.label(block, QRectF(0, y, kCaptionWidth, kRowHeight), caption, Qt::AlignRight | Qt::AlignVCenter);
    auto* selector = new UIStandardSelectButton(c.frame(kSelectorLeft, y, kSelectorWidth, kRowHeight), c.scale(), block);
    selector->setStyle(1);
    return {label, selector};
}

UIStandardButton* testButton(const SettingsSectionControls& c, QWidget* block, qreal y)
{
    auto* button = new UIStandardButton(c.frame(kTestLeft, y, kTestWidth, kRowHeight), c.scale(), block);
    button->setTitle(QCoreApplication::translate("UISettingsDeviceView", "Test"));
    button->setEnabled(false);
    return button;
}

} // namespace

UISettingsDeviceView::UISettingsDeviceView(const QRectF& frame, SettingsStore& store, float scale,
                                           StressECGDeviceManager& manager, QWidget* parent)
    : QWidget(parent)
    , store_(store)
    , manager_(manager)
    , scale_(scale)
{
    setGeometry(widgetRect(frame));
    SettingsSectionControls::makeWhite(this);
    contentView_ = new QScrollArea(this);
    contentView_->setGeometry(0, 0, width(), std::min(kScrollHeightPoints, height()));
    contentView_->setFrameShape(QFrame::NoFrame);
    contentView_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* content = new QWidget;
    SettingsSectionControls::makeWhite(content);
    content->resize(width(), 0);
    contentView_->setWidget(content);
    buildStressBlock(scale);
    buildBPBlock(scale);
    buildSpO2Block(scale);
    const QRect last = spo2Block_->geometry();
    content->resize(width(), last.y() + last.height());
    installHandlers();
    reloadFromDictionary();
}

void UISettingsDeviceView::buildStressBlock(float scale)
{
    const SettingsSectionControls c(scale);
    stressBlock_ = c.block(contentView_->widget(), SettingsSectionControls::kFirstBlockTop, width(),
                           kStressBlockHeight, tr("Stress Device"));
    typeSelector_ = selectorRow(c, stressBlock_, kFirstRow, tr("Type:")).selector;
    nameSelector_ = selectorRow(c, stressBlock_, kFirstRow + kRowStep, tr("Name:")).selector;
    const qreal portRow = kFirstRow + 2 * kRowStep;
    portSelector_ = selectorRow(c, stressBlock_, portRow, tr("Port:")).selector;
    deviceTestButton_ = testButton(c, stressBlock_, portRow);
    const qreal checkRow = portRow + kRowHeight + kCheckBelowRow;
    deviceIncludeBPButton_ = c.checkBox(stressBlock_, QRectF(kCheckLeft, checkRow, kCheckWidth, kCheckHeight),
                                        tr("BP included"));
    deviceIncludeSpO2Button_ = c.checkBox(
        stressBlock_, QRectF(kCheckLeft + kCheckWidth + kCheckGap, checkRow, kCheckWidth, kCheckHeight),
        tr("SpO2 included"));
}

void UISettingsDeviceView::buildBPBlock(float scale)
{
    const SettingsSectionControls c(scale);
    bpBlock_ = c.block(contentView_->widget(), c.topAfter(stressBlock_), width(), kBPBlockHeight,
                       tr("SunTech BP Device"));
    const SelectorRow port = selectorRow(c, bpBlock_, kFirstRow, tr("Port:"));
    bpTypelabel_ = port.caption;
    bpPortSelector_ = port.selector;
    bpPortSelector_->setCanSelectNone(true);
    bpTestButton_ = testButton(c, bpBlock_, kFirstRow);
    bpIncludeSpo2Button_ = c.checkBox(
        bpBlock_, QRectF(kCheckLeft, kFirstRow + kRowHeight + kCheckBelowRow, kCheckWidth, kCheckHeight),
        tr("SpO2 included"));
}

void UISettingsDeviceView::buildSpO2Block(float scale)
{
    const SettingsSectionControls c(scale);
    spo2Block_ = c.block(contentView_->widget(), c.topAfter(bpBlock_), width(), kSpO2BlockHeight, tr("SpO2 Device"));
    const SelectorRow name = selectorRow(c, spo2Block_, kFirstRow, tr("Name:"));
    spo2NameLabel_ = name.caption;
    spo2NameSelector_ = name.selector;
    spo2NameSelector_->setCanSelectNone(true);
    const SelectorRow port = selectorRow(c, spo2Block_, kFirstRow + kRowStep, tr("Port:"));
    spo2PortLabel_ = port.caption;
    spo2PortSelector_ = port.selector;
    spo2TestButton_ = testButton(c, spo2Block_, kFirstRow + kRowStep);
}

void UISettingsDeviceView::installHandlers()
{
    typeSelector_->setChangedHandler([this](const QString& type) { reloadNameSelectorWithType(type); });
    nameSelector_->setChangedHandler([this](const QString& name) { nameSelected(name); });
    portSelector_->setChangedHandler([this](const QString& port) { deviceTestButton_->setEnabled(!port.isEmpty()); });
    bpPortSelector_->setChangedHandler([this](const QString& port) { bpTestButton_->setEnabled(ports_.contains(port)); });
    spo2NameSelector_->setChangedHandler([this](const QString& name) {
        spo2PortSelector_->setEnabled(!name.isEmpty());
        spo2TestButton_->setEnabled(!name.isEmpty());
    });
    spo2PortSelector_->setChangedHandler([this](const QString& port) { spo2TestButton_->setEnabled(!port.isEmpty()); });
    for (UIStandardCheckBoxButton* box : {deviceIncludeBPButton_, deviceIncludeSpO2Button_, bpIncludeSpo2Button_})
        box->setChangedHandler([this, box](bool) { buttonChanged(box); });
    for (UIStandardButton* test : {deviceTestButton_, bpTestButton_, spo2TestButton_})
        connect(test, &QAbstractButton::clicked, this, [this, test] { testButtonAction(test); });
}

QString UISettingsDeviceView::stored(const char* key) const
{
    return store_.value(QString::fromLatin1(key)).toString();
}

QString UISettingsDeviceView::deviceName() const
{
    return stored(kNameKey);
}

QString UISettingsDeviceView::devicePort() const
{
    return stored(kPortKey);
}

QString UISettingsDeviceView::spo2DeviceName() const
{
    return stored(kSpO2NameKey);
}

QString UISettingsDeviceView::spo2DevicePort() const
{
    return stored(kSpO2PortKey);
}

QString UISettingsDeviceView::bpDevicePort() const
{
    return stored(kBPPortKey);
}

bool UISettingsDeviceView::availableSpO2() const
{
    return namesADevice(spo2DeviceName());
}

bool UISettingsDeviceView::availableBP() const
{
    return namesADevice(bpDevicePort());
}

std::optional<StressDeviceType> UISettingsDeviceView::deviceType() const
{
    return StressECGDeviceManager::typeOfDeviceName(deviceName());
}

void UISettingsDeviceView::reloadFromDictionary()
{
    const QStringList kinds = manager_.getDeivceType();
    typeSelector_->setAvailableItems(indexedItems(kinds));
    QString type = stored(kTypeKey);
    if (!kinds.contains(type))
        type = kinds.value(0);
    typeSelector_->setTitle(type);
    reloadNameSelectorWithType(type);

    // The manager outlives this section; a list delivered after it has gone finds no one.
    manager_.setGetPortsName([self = QPointer<UISettingsDeviceView>(this)](const QStringList& names) {
        if (!self)
            return;
        self->ports_ = names;
        self->portSelector_->setAvailableItems(indexedItems(names));
        self->bpPortSelector_->setAvailableItems(indexedItems(names));
    });
    portSelector_->setTitle(stored(kPortKey));
    deviceTestButton_->setEnabled(!stored(kPortKey).isEmpty());
    deviceIncludeBPButton_->setSelected(store_.value(QString::fromLatin1(kIncludeBPKey)).toBool());
    deviceIncludeSpO2Button_->setSelected(store_.value(QString::fromLatin1(kIncludeSpO2Key)).toBool());

    bpPortSelector_->setTitle(stored(kBPPortKey));
    bpIncludeSpo2Button_->setSelected(store_.value(QString::fromLatin1(kBPIncludeSpO2Key)).toBool());

    spo2NameSelector_->setTitle(stored(kSpO2NameKey));
    if (!stored(kSpO2NameKey).isEmpty())
        reloadAvailableSpo2_Ports();
    NSItemObjects sensors;
    for (const QString& name : modelNames(manager_.getSpO2Devices()))
        sensors.append(NSItemObject(name, 0));
    spo2NameSelector_->setAvailableItems(sensors);
    spo2PortSelector_->setTitle(stored(kSpO2PortKey));

    // Whatever the stored model and switches, every control can be changed after a reload.
    for (QWidget* w : findChildren<UIStandardCheckBoxButton*>())
        w->setEnabled(true);
    for (QWidget* w : {static_cast<QWidget*>(bpTypelabel_), static_cast<QWidget*>(bpPortSelector_),
                       static_cast<QWidget*>(spo2NameLabel_), static_cast<QWidget*>(spo2PortLabel_),
                       static_cast<QWidget*>(spo2NameSelector_), static_cast<QWidget*>(spo2PortSelector_)})
        w->setEnabled(true);
    bpTestButton_->setEnabled(!stored(kBPPortKey).isEmpty());
    spo2TestButton_->setEnabled(!stored(kSpO2PortKey).isEmpty());

    qCInfo(lcSettings) << "serial ports found:" << manager_.getPortWithIsSpO2(true).size();
}

void UISettingsDeviceView::reloadNameSelectorWithType(const QString& type)
{
    if (type.isEmpty())
        return;
    const auto models = manager_.getDeviceByTypeWithType(type);
    const QStringList names = models ? modelNames(*models) : QStringList();
    nameSelector_->setAvailableItems(indexedItems(names));
    // A name of the other kind would make the kind and the model disagree.
    const QString name = stored(kNameKey);
    nameSelector_->setTitle(names.contains(name) ? name : QString());
}

void UISettingsDeviceView::reloadAvailableSpo2_Ports()
{
    if (!manager_.getSelectedWithDevice(spo2NameSelector_->title(), PortTypeSpO2))
        qCInfo(lcSettings) << "getSelectedWithDevice result is nil.";
    manager_.setGetPortsNameWithSpO2([self = QPointer<UISettingsDeviceView>(this)](const QStringList& names) {
        if (self)
            self->spo2PortSelector_->setAvailableItems(indexedItems(names));
    });
}

void UISettingsDeviceView::nameSelected(const QString& name)
{
    const auto model = DeviceRoleBinding::selectModel(manager_, name, PortTypeDevice);
    if (!model || model->getWithBP_SpO2() > kKnownCapabilities)
        return;
    const int mask = model->getWithBP_SpO2();
    const std::pair<UIStandardCheckBoxButton*, int> boxes[] = {{deviceIncludeBPButton_, kBuiltInBP},
                                                               {deviceIncludeSpO2Button_, kBuiltInSpO2}};
    for (const auto& [box, bit] : boxes) {
        box->setSelected(mask & bit);
        box->setEnabled(mask & bit);
    }
}

void UISettingsDeviceView::buttonChanged(UIStandardCheckBoxButton* sender)
{
    const bool free = !sender->isSelected();
    if (sender == deviceIncludeBPButton_) {
        for (QWidget* w : {static_cast<QWidget*>(bpTypelabel_), static_cast<QWidget*>(bpPortSelector_),
                           static_cast<QWidget*>(bpTestButton_), static_cast<QWidget*>(bpIncludeSpo2Button_)})
            w->setEnabled(free);
        return;
    }
    for (QWidget* w : {static_cast<QWidget*>(spo2NameLabel_), static_cast<QWidget*>(spo2PortLabel_),
                       static_cast<QWidget*>(spo2NameSelector_), static_cast<QWidget*>(spo2PortSelector_),
                       static_cast<QWidget*>(spo2TestButton_)})
        w->setEnabled(free);
}

void UISettingsDeviceView::testButtonAction(UIStandardButton* sender)
{
    if (sender == deviceTestButton_)
        testStressDevice();
    else if (sender == bpTestButton_)
        testBPMonitor();
    else if (sender == spo2TestButton_)
        testSpO2Sensor();
}

void UISettingsDeviceView::present(UISettingsTestScreen* screen)
{
    presented_ = screen;
    screen->present();
}

void UISettingsDeviceView::testStressDevice()
{
    const QString name = nameSelector_->title();
    if (name.isEmpty()) {
        SettingsAlert::present(tr("Device name failed"), tr("Device name can NOT nil."));
        return;
    }
    auto model = DeviceRoleBinding::selectModel(manager_, name, PortTypeDevice);
    if (!model) {
        SettingsAlert::present(tr("Device Failed"), tr("can NOT found selected device."));
        return;
    }
    auto* screen = new UISettingsDeviceTestViewController(scale_, manager_, Tolvane::currentRootVC());
    screen->setDeviceName(name);
    screen->setDevicePort(portSelector_->title());
    screen->setIsSpO2(deviceIncludeSpO2Button_->isSelected());
    screen->setIsSelBP(deviceIncludeBPButton_->isSelected());
    screen->setDevice(std::move(model));
    present(screen);
}

void UISettingsDeviceView::testBPMonitor()
{
    const QString port = bpPortSelector_->title();
    if (!DeviceRoleBinding::bindAndOpen(manager_, port, PortTypeBP)) {
        SettingsAlert::present(tr("Failed"), tr("open BP port failed."));
        return;
    }
    auto* screen = new UISettingsBPTestViewController(scale_, manager_, Tolvane::currentRootVC());
    screen->setPortname(port);
    screen->setIncludeSpO2(bpIncludeSpo2Button_->isSelected());
    present(screen);
}

void UISettingsDeviceView::testSpO2Sensor()
{
    auto* screen = new UISettingsSpO2TestViewController(scale_, manager_, Tolvane::currentRootVC());
    screen->setName(spo2NameSelector_->title());
    screen->setPort(spo2PortSelector_->title());
    present(screen);
}

void UISettingsDeviceView::storeTitle(const char* key, const UIStandardSelectButton* selector)
{
    // A selector without a title leaves no value behind.
    const QString title = selector->title();
    if (title.isEmpty())
        store_.remove(QString::fromLatin1(key));
    else
        store_.setValue(QString::fromLatin1(key), title);
}

void UISettingsDeviceView::save()
{
    storeTitle(kTypeKey, typeSelector_);
    storeTitle(kNameKey, nameSelector_);
    storeTitle(kPortKey, portSelector_);
    store_.setValue(QString::fromLatin1(kIncludeBPKey), deviceIncludeBPButton_->isSelected());
    store_.setValue(QString::fromLatin1(kIncludeSpO2Key), deviceIncludeSpO2Button_->isSelected());
    storeTitle(kBPPortKey, bpPortSelector_);
    store_.setValue(QString::fromLatin1(kBPIncludeSpO2Key), bpIncludeSpo2Button_->isSelected());
    storeTitle(kSpO2NameKey, spo2NameSelector_);
    storeTitle(kSpO2PortKey, spo2PortSelector_);
}

bool UISettingsDeviceView::deviceChanged() const
{
    const QString shown = nameSelector_->title();
    return shown.isEmpty() || shown != stored(kNameKey);
}

} // namespace corvana
