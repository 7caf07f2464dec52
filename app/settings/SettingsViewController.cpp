#include "app/settings/SettingsViewController.h"

#include "app/settings/SettingsAlert.h"
#include "app/settings/SettingsLog.h"
#include "app/settings/SettingsMainScreen.h"
#include "app/settings/SettingsSectionControls.h"
#include "app/settings/SettingsViewControllerDelegate.h"
#include "app/settings/UISettingDemoSignalView.h"
#include "app/settings/UISettingFilterView.h"
#include "app/settings/UISettingsCustomWallView.h"
#include "app/settings/UISettingsDeviceView.h"
#include "app/settings/UISettingsECGRecordingView.h"
#include "app/settings/UISettingsECGReview.h"
#include "app/settings/UISettingsECGView.h"
#include "app/settings/UISettingsEventView.h"
#include "app/settings/UISettingsMeasureView.h"
#include "app/settings/UISettingsMenuTableView.h"
#include "app/settings/UISettingsMenuTableViewCell.h"
#include "app/settings/UISettingsPrintView.h"
#include "app/settings/UISettingsStringsListView.h"
#include "app/settings/UISettingsUnitView.h"
#include "app/settings/zkStressTestGlobal.h"
#include "ecgtools/controls/StandardFonts.h"
#include "ecgtools/controls/StandardFramedView.h"
#include "ecgtools/controls/StandardPalette.h"
#include "ecgtools/controls/StandardStateButton.h"
#include "ecgtools/util/Tolvane.h"
#include "protocolui/ZKEditProtocolView.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QLabel>
#include <QShowEvent>

#include <algorithm>

namespace corvana {

namespace {

// The screen and its panels on the design canvas: the menu column ends at 400, panels
// start 3 to its right, below the title bar.
constexpr qreal kDesignWidth = 1920;
constexpr qreal kDesignHeight = 1662;
constexpr qreal kPanelLeft = 403;
constexpr qreal kPanelTop = 58;
constexpr qreal kTallPanelHeight = 1460;
constexpr qreal kShortPanelHeight = 1260;
constexpr qreal kPrintPanelWidth = 1500;
constexpr qreal kProtocolPanelHeight = 1260;

// Title bar, menu and buttons.
constexpr qreal kTitleHeight = 56;
constexpr qreal kMenuTop = 78;
constexpr qreal kMenuWidth = 400;
constexpr qreal kMenuBottomGap = 98;
constexpr qreal kButtonWidth = 230;
constexpr qreal kButtonHeight = 80;

constexpr int kDemoSection = 1;
constexpr int kProtocolSection = 9;
constexpr int kFirstUnlistedTextSection = 15;

// The protocol keys of each exercise-device kind, with the word the log uses for it.
struct ProtocolKeys
{
    const char* running;
    const char* recovery;
    const char* device;
};
constexpr ProtocolKeys kTreadmillProtocols{"settings_protocol_running_Treadmill", "settings_protocol_recovery_Treadmill",
                                           "跑台"};
constexpr ProtocolKeys kErgometerProtocols{"settings_protocol_running_Ergometer", "settings_protocol_recovery_Ergometer",
                                           "踏车"};

// The text lists, in section order from 6: key, block title, and whether the panel is the tall one.
struct TextList
{
    const char* key;
    const char* name;
    bool tall;
};
constexpr TextList kTextLists[] = {
    {"MarkArray", QT_TRANSLATE_NOOP("SettingsViewController", "Symptom"), true},
    {"CustomDisagnosis_KEY", QT_TRANSLATE_NOOP("SettingsViewController", "Term"), true},
    // Sections 15 to 21.
    {"Test_reasonArray", QT_TRANSLATE_NOOP("SettingsViewController", "Test reason"), false},
    {"End_of_test_reasonArray", QT_TRANSLATE_NOOP("SettingsViewController", "End of test reason"), false},
    {"Medical_historyArray", QT_TRANSLATE_NOOP("SettingsViewController", "Medical history"), false},
    {"Test_resultArray", QT_TRANSLATE_NOOP("SettingsViewController", "Test result"), false},
    {"ConclusionArray", QT_TRANSLATE_NOOP("SettingsViewController", "Conclusion"), false},
    {"MedsArray", QT_TRANSLATE_NOOP("SettingsViewController", "Med"), false},
    {"AttendingArray", QT_TRANSLATE_NOOP("SettingsViewController", "Attending"), false},
};

} // namespace

SettingsViewController& SettingsViewController::defaultSettings()
{
    static SettingsViewController* const instance = [] {
        // Kept to the end of the process, like the application it belongs to.
        zkStressTestGlobal::defaultGlobal();
        auto* made =
            new SettingsViewController(std::make_unique<SettingsStore>(), zkStressTestGlobal::uiScaleFactor());
        if (!made->store().startupNotice().isEmpty())
            Tolvane::alertWith(made->store().startupNotice());
        return made;
    }();
    return *instance;
}

SettingsViewController::SettingsViewController(std::unique_ptr<SettingsStore> store, float scale, QWidget* parent)
    : QWidget(parent)
    , store_(std::move(store))
    , scale_(scale)
{
    setFixedSize(QSizeF(kDesignWidth * scale, kDesignHeight * scale).toSize());
    setWindowTitle(tr("Settings"));
    SettingsSectionControls::makeWhite(this);
}

SettingsViewController::~SettingsViewController() = default;

QRectF SettingsViewController::design(qreal x, qreal y, qreal width, qreal height) const
{
    return QRectF(x * scale_, y * scale_, width * scale_, height * scale_);
}

QRectF SettingsViewController::panelFrame(qreal designHeight) const
{
    const qreal left = kPanelLeft * scale_;
    return QRectF(left, kPanelTop * scale_, width() - left, designHeight * scale_);
}

int SettingsViewController::currentState() const
{
    return mainScreen_ ? mainScreen_->currentState() : SettingsMainScreen::Home;
}

QWidget* SettingsViewController::panel(int section) const
{
    return section >= 1 && section <= kSectionCount ? panels_[std::size_t(section)] : nullptr;
}

void SettingsViewController::viewDidLoad()
{
    if (filterView_)
        return;
    buildTitleAndButtons();
    buildMenu();
    buildSections();
    // Explicit, as the screen may already be on show when it is built.
    for (QWidget* control : {static_cast<QWidget*>(settingsLabel_), bottomTitleLabelView_,
                             static_cast<QWidget*>(confirmButton_), static_cast<QWidget*>(cancelButton_),
                             static_cast<QWidget*>(resetButton_), static_cast<QWidget*>(menuTableView_), separatView_})
        control->show();
}

void SettingsViewController::buildTitleAndButtons()
{
    settingsLabel_ = new QLabel(tr("Settings"), this);
    settingsLabel_->setGeometry(design(0, 0, kDesignWidth, kTitleHeight).toRect());
    settingsLabel_->setAlignment(Qt::AlignCenter);
    settingsLabel_->setFont(StandardFonts::regular(30 * scale_));
    settingsLabel_->setAutoFillBackground(true);
    QPalette title = settingsLabel_->palette();
    title.setColor(QPalette::Window, palette::hex("f8f8f8"));
    title.setColor(QPalette::WindowText, palette::hex(palette::kLabelText));
    settingsLabel_->setPalette(title);

    auto* rule = new StandardFramedView(this);
    // Aligned outwards, so a rule thinner than a pixel still shows.
    rule->setGeometry(design(0, kTitleHeight, kDesignWidth, 1).toAlignedRect());
    rule->setFillColor(palette::hex("d1d1d1"));
    bottomTitleLabelView_ = rule;

    const auto button = [this](const QRectF& frame, const QString& text, qreal radius, const QFont& font) {
        auto* made = new StandardStateButton(frame.toRect(), this);
        made->setTitle(text);
        made->setFont(font);
        made->setCornerRadius(radius * scale_);
        made->setClipsToBounds(true);
        return made;
    };
    confirmButton_ = button(design(kDesignWidth - 260, kDesignHeight - 110, kButtonWidth, kButtonHeight),
                            tr("Confirm"), 10, StandardFonts::medium(38 * scale_));
    for (const auto& [state, colour] : {std::pair{ControlState::Normal, "52b6b8"}, {ControlState::Highlighted, "339698"}}) {
        confirmButton_->setBackgroundImage(Tolvane::createImageWithColor(palette::hex(colour), confirmButton_->size()),
                                           state);
        confirmButton_->setTitleColor(Qt::white, state);
    }
    connect(confirmButton_, &QAbstractButton::clicked, this, &SettingsViewController::saveAndExit);

    cancelButton_ = button(design(kDesignWidth - 524, kDesignHeight - 112, kButtonWidth, kButtonHeight), tr("Cancel"),
                           10, StandardFonts::regular(38 * scale_));
    cancelButton_->setTitleColor(palette::hex(palette::kControlText), ControlState::Normal);
    cancelButton_->setTitleColor(palette::hex(palette::kPressedText), ControlState::Highlighted);
    cancelButton_->setBorderColor(palette::hex(palette::kFieldBorder));
    cancelButton_->setBorderWidth(std::max(1.0, qreal(scale_)));
    connect(cancelButton_, &QAbstractButton::clicked, this, &SettingsViewController::cancelAndExit);

    // 30 right of the separator, whose right edge is the menu's.
    resetButton_ = button(design(kMenuWidth + 30, kDesignHeight - 112, kButtonWidth, kButtonHeight),
                          tr("Reset"), 8, StandardFonts::medium(36 * scale_));
    resetButton_->setFaceColor(QColor::fromRgbF(0.51f, 0.6f, 0.6f));
    resetButton_->setTitleColor(Qt::white, ControlState::Normal);
    resetButton_->setTitleColor(palette::hex("ffffff", palette::kDisabledAlpha), ControlState::Disabled);
    connect(resetButton_, &QAbstractButton::clicked, this, &SettingsViewController::resetDefaultSettingsAction);
}

void SettingsViewController::buildMenu()
{
    menuTableView_ = new UISettingsMenuTableView(
        design(0, kMenuTop, kMenuWidth, kDesignHeight - kMenuBottomGap), scale_, this);
    menuTableView_->setActionHandler([this](int section) { mainViewChangedTo(section); });
    auto* separator = new StandardFramedView(this);
    separator->setGeometry(design(kMenuWidth - 1, kTitleHeight, 1, kDesignHeight - kTitleHeight).toAlignedRect());
    separator->setFillColor(palette::hex(palette::kFieldBorder));
    separatView_ = separator;
}

// Panels in the order they lie on top of each other; each loads itself from the dictionary.
void SettingsViewController::buildSections()
{
    const QRectF tall = panelFrame(kTallPanelHeight);
    const QRectF print(tall.topLeft(), QSizeF(kPrintPanelWidth * scale_, tall.height()));
    panels_[2] = filterView_ = new UISettingFilterView(tall, *store_, scale_, this);
    panels_[1] = demoView_ = new UISettingDemoSignalView(tall, *store_, scale_, this);
    panels_[3] = measureView_ = new UISettingsMeasureView(panelFrame(kShortPanelHeight), *store_, scale_, this);
    panels_[4] = eventView_ = new UISettingsEventView(tall, *store_, scale_, this);
    panels_[5] = unitView_ = new UISettingsUnitView(tall, *store_, scale_, this);
    eventView_->setUnitView(unitView_);
    eventView_->changeSTLabel();
    unitView_->setSTUnitChangedHandler([this] { eventView_->changeSTLabel(); });
    buildTextLists();
    panels_[8] = printView_ = new UISettingsPrintView(print, *store_, scale_, this);
    panels_[11] = deviceView_ = new UISettingsDeviceView(print, *store_, scale_, StressECGDeviceManager::share(), this);
    protocolView_ = makeProtocolView(print.topLeft().toPoint());
    panels_[10] = ecgView_ = new UISettingsECGView(print, *store_, scale_, this);
    panels_[12] = customWallView_ = new UISettingsCustomWallView(print, *store_, scale_, this);
    panels_[13] = ecgReview_ = new UISettingsECGReview(print, *store_, scale_, this);
    panels_[14] = ecgRecordingView_ = new UISettingsECGRecordingView(print, *store_, scale_, this);
    // Only the protocol editor starts on show; the first appearance shows the Demo panel alone.
    for (int section = 1; section <= kSectionCount; ++section)
        panels_[std::size_t(section)]->setVisible(section == kProtocolSection);
}

void SettingsViewController::buildTextLists()
{
    for (std::size_t i = 0; i < std::size(kTextLists); ++i) {
        const TextList& list = kTextLists[i];
        textLists_[i] = new UISettingsStringsListView(
            panelFrame(list.tall ? kTallPanelHeight : kShortPanelHeight), *store_, scale_, QString::fromLatin1(list.key),
            QCoreApplication::translate("SettingsViewController", list.name), this);
        panels_[i < 2 ? 6 + i : kFirstUnlistedTextSection + i - 2] = textLists_[i];
    }
}

ZKEditProtocolView* SettingsViewController::makeProtocolView(const QPoint& origin)
{
    // The kind from the stored model name alone; a name no kind lists is taken for an ergometer.
    const DeviceType type =
        deviceView_->deviceType() == StressDeviceType::Treadmill ? DeviceType::Treadmill : DeviceType::Ergometer;
    auto* editor = new ZKEditProtocolView(
        QRect(origin, QSizeF(kPrintPanelWidth * scale_, kProtocolPanelHeight * scale_).toSize()), scale_, type, false, this);
    SettingsSectionControls::makeWhite(editor);
    panels_[kProtocolSection] = editor;
    return editor;
}

void SettingsViewController::reloadProtocolView()
{
    QPoint origin;
    bool shown = true;
    if (protocolView_) {
        origin = protocolView_->pos();
        shown = !protocolView_->isHidden();
        protocolView_->hide();
        protocolView_->deleteLater();
    }
    protocolView_ = makeProtocolView(origin);
    protocolView_->setVisible(shown);
    applyRowStates();
}

void SettingsViewController::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (event->spontaneous())
        return;
    viewDidLoad();
    viewDidAppear();
}

void SettingsViewController::viewDidAppear()
{
    const int state = currentState();
    mainViewChangedTo(kDemoSection);
    menuTableView_->reloadData(state);
    menuTableView_->selectChangedTo(kDemoSection);
    applyRowStates();
    if (state != SettingsMainScreen::Review)
        eventView_->changeSTLabel();
}

void SettingsViewController::applyRowStates()
{
    if (!menuTableView_)
        return;
    bool all = true;
    for (int row = 0; row < UISettingsMenuTableView::kRowCount; ++row) {
        const UISettingsMenuTableViewCell* cell = menuTableView_->cellAt(row);
        panel(cell->tag())->setEnabled(cell->enable());
        all = all && cell->enable();
    }
    // A reset would change the panels that are read-only, the ECG source among them.
    resetButton_->setEnabled(all);
}

void SettingsViewController::mainViewChangedTo(int section)
{
    for (QWidget* shown : panels_) {
        if (shown)
            shown->hide();
    }
    if (section < 1 || section > kSectionCount)
        return;
    if (section == kProtocolSection && deviceView_->deviceChanged())
        reloadProtocolView();
    QWidget* chosen = panel(section);
    chosen->show();
    chosen->raise();
}

void SettingsViewController::saveAndExit()
{
    if (mainScreen_)
        mainScreen_->reloadUnitSettings();
    unitView_->save();
    measureView_->save();
    eventView_->save();
    markView()->save();
    customDiagnosisView()->save();
    printView_->save();
    if (deviceView_->deviceChanged())
        reloadProtocolView();
    // Protocols change only at home: a prepared or running test keeps the ones it was made with.
    if (currentState() == SettingsMainScreen::Home) {
        protocolView_->saveWithSetProtocolHandler(
            [this](const QString& pretest, const QString& stress, const QString& recovery) {
                protocolSaved(pretest, stress, recovery);
            });
    }
    ecgView_->save();
    if (filterView_->changed())
        filterView_->save();
    demoView_->save();
    const bool deviceChanged = deviceView_->deviceChanged();
    deviceView_->save();
    if (deviceChanged)
        storedDeviceChanged();
    customWallView_->save();
    ecgReview_->save();
    ecgRecordingView_->save();
    for (std::size_t i = 2; i < textLists_.size(); ++i)
        textLists_[i]->save();
    const bool written = saveSettings();
    // The settings are in effect either way, so the amplifier follows them.
    if (delegate_)
        delegate_->filterChanged();
    if (!written) {
        Tolvane::alertWith(tr("The settings could not be saved in %1. They apply until Corvana quits. "
                              "Press Confirm to try again.")
                               .arg(QString::fromLatin1(SettingsStore::kFileName)));
        return;
    }
    exit();
}

void SettingsViewController::storedDeviceChanged()
{
    // The editor must list the new kind's protocols, or the next Confirm stores the old kind's
    // choices under the new kind's keys.
    reloadProtocolView();
    if (delegate_)
        delegate_->deviceChanged();
}

void SettingsViewController::protocolSaved(const QString& pretest, const QString& stress, const QString& recovery)
{
    store_->setValue(QStringLiteral("settings_protocol_pretest"), pretest);
    const ProtocolKeys& keys =
        deviceView_->deviceType() == StressDeviceType::Treadmill ? kTreadmillProtocols : kErgometerProtocols;
    store_->setValue(QString::fromLatin1(keys.running), stress);
    store_->setValue(QString::fromLatin1(keys.recovery), recovery);
    qCInfo(lcSettings).noquote() << QStringLiteral("保存 %1 的默认运动协议为:%2 恢复协议为:%3")
                                        .arg(QString::fromUtf8(keys.device), stress, recovery);
    if (mainScreen_)
        mainScreen_->runningProtocolChangeTo(stress);
}

void SettingsViewController::cancelAndExit()
{
    reloadSettingsFromDictionary();
    exit();
}

void SettingsViewController::exit()
{
    exiting_ = true;
    close();
    exiting_ = false;
}

void SettingsViewController::closeEvent(QCloseEvent* event)
{
    if (!exiting_ && filterView_)
        reloadSettingsFromDictionary();
    QWidget::closeEvent(event);
}

// The unit, filter and demo sections reload only while they are marked changed.
void SettingsViewController::reloadSettingsFromDictionary()
{
    unitView_->reloadFromDictionary();
    measureView_->reloadFromDictionary();
    eventView_->reloadFromDictionary();
    markView()->reloadFromDictionary();
    customDiagnosisView()->reloadFromDictionary();
    printView_->reloadFromDictionary();
    protocolView_->reloadDatas();
    ecgView_->reloadFromDictionary();
    filterView_->reloadFromDictionary();
    demoView_->reloadFromDictionary();
    deviceView_->reloadFromDictionary();
    customWallView_->reloadFromDictionary();
    ecgReview_->reloadFromDictionary();
    ecgRecordingView_->reloadFromDictionary();
    for (std::size_t i = 2; i < textLists_.size(); ++i)
        textLists_[i]->reloadFromDictionary();
}

void SettingsViewController::resetDefaultSettingsAction()
{
    SettingsAlert::confirm(tr("Reset Settings?"), tr("your customlized settings will lost."), tr("Reset"),
                           [this] { resetDefaultCustomerSetting(); });
}

bool SettingsViewController::resetDefaultCustomerSetting()
{
    const QString device = deviceView_->deviceName();
    if (!store_->resetToDefaults()) {
        Tolvane::alertWith(tr("The default settings could not be restored. Your settings are unchanged."));
        return false;
    }
    unitView_->setChanged(true);
    filterView_->setChanged(true);
    demoView_->setChanged(true);
    reloadSettingsFromDictionary();
    // The file already holds the default device, whether Confirm or Cancel follows.
    if (deviceView_->deviceName() != device)
        storedDeviceChanged();
    return true;
}

} // namespace corvana
