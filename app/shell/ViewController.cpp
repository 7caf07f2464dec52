/*
 * Builds the main screen and joins its parts: the title band, four panel hosts, the protocol
 * picker, the live test controller and the device, amplifier, print and blood-pressure objects
 * around it. Presses go from the panels to the controller or its MainScreenState, and the
 * controller answers through the panel calls implemented here, many of which pass on to live_. The
 * picker's title is the shared protocol choice: refreshProtocol loads its stages for display, and
 * chosenProtocol reads it again when a test starts. The hosts are made first, because the panels
 * are placed into them, and the controller before the objects that read its state.
 */
#include "app/shell/ViewController.h"

#include "acquisition/link/NSQORVAScan.h"
#include "acquisition/sim/zkBPDemo.h"
#include "acquisition/sim/zkECGDemo.h"
#include "app/control/AmplifierConnection.h"
#include "app/control/BloodPressureRecorder.h"
#include "app/control/BloodPressureRequest.h"
#include "app/control/ECGReview.h"
#include "app/control/DeviceStatusView.h"
#include "app/control/ECGLayoutCycle.h"
#include "app/control/UIErgometerControlView.h"
#include "app/control/UIStartDeviceCheckingViewController.h"
#include "app/control/UITreadmillControlView.h"
#include "app/control/LivePrints.h"
#include "app/control/LiveTestController.h"
#include "app/control/MainLog.h"
#include "app/control/MainScreenSettingsLink.h"
#include "app/control/MainScreenState.h"
#include "app/control/SettingsLiveTestSettings.h"
#include "app/control/StressECGSwapCollection.h"
#include "app/control/RetestCompletedAlert.h"
#include "app/control/RetestRecovery.h"
#include "app/control/StressRetest.h"
#include "app/control/StressTestStarter.h"
#include "app/control/UIBPInputViewController.h"
#include "app/control/zkDeviceControllerView.h"
#include "app/control/zkECGBuffer.h"
#include "app/monitor/UIBottomView.h"
#include "app/monitor/UILeftView.h"
#include "app/monitor/UIMainProgressView.h"
#include "app/monitor/UITopView.h"
#include "app/patients/UIHistoryTableViewController.h"
#include "app/patients/UIPatientDetailViewController.h"
#include "app/patients/UIPatientListViewController.h"
#include "app/records/NSStressTestDataManager.h"
#include "app/records/Patient.h"
#include "app/records/StressImportExportObject.h"
#include "app/records/StressTest.h"
#include "app/settings/SettingsViewController.h"
#include "app/settings/UISettingDemoSignalView.h"
#include "app/settings/UISettingsDeviceView.h"
#include "app/settings/UITesterViewController.h"
#include "app/settings/zkStressTestGlobal.h"
#include "app/report/UIItemsSelectorViewController.h"
#include "app/report/UIReportViewController.h"
#include "app/settings/UISettingsPrintView.h"
#include "acquisition/link/NSQORVAConnect.h"
#include "app/shell/DeviceControllerControl.h"
#include "app/shell/IntakeAmplifierDelegate.h"
#include "app/shell/LiveAmplifierOwner.h"
#include "app/shell/LiveScreen.h"
#include "app/shell/SavingNote.h"
#include "app/shell/SettingsDeviceSettings.h"
#include "app/shell/SettingsHeartRateTargets.h"
#include "app/shell/ShellLog.h"
#include "app/shell/SwapPressGuard.h"
#include "app/shell/UIProtocolButton.h"
#include "app/shell/UIRampAutoAskViewController.h"
#include "app/shell/UIStartControlView.h"
#include "app/shell/UITitleBandView.h"
#include "devices/StressECGDeviceManager.h"
#include "ecgtools/controls/StandardFonts.h"
#include "ecgtools/controls/StandardStateButton.h"
#include "ecgtools/util/Tolvane.h"
#include "libs/stagora/ProtocolDBManager.h"
#include "platform/documents/DocumentsFolder.h"

#include <QApplication>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

namespace corvana {

namespace {

// Set at the start of the constructor, so code called while the screen is being built already
// finds it. The destructor clears it only if it still names the object being destroyed.
ViewController* g_shared = nullptr;

constexpr qreal kPickerWidth = 400;
constexpr qreal kPickerHeight = 44;
// Each device kind has its own stored names: makeProtocolPicker reads the running one for the
// configured kind, and refreshProtocol reads the recovery one.
constexpr const char* kTreadmillRunningKey = "settings_protocol_running_Treadmill";
constexpr const char* kErgometerRunningKey = "settings_protocol_running_Ergometer";
constexpr const char* kTreadmillRecoveryKey = "settings_protocol_recovery_Treadmill";
constexpr const char* kErgometerRecoveryKey = "settings_protocol_recovery_Ergometer";
// The numeric kind written into a test's recording and passed to StressTestStarter::protocolFrom.
// It is separate from DeviceType, which selects the tables, and from StressDeviceType, which
// classifies a device name.
constexpr int64_t kTreadmillTest = 1;
constexpr int64_t kErgometerTest = 2;

} // namespace

// The order counts. refreshAllViews makes the hosts and the picker, makeLiveTest then makes the
// controller, and the saving note needs both the bottom host's geometry and the controller's
// state. During that first refreshAllViews live_ and devices_ are still null.
ViewController::ViewController(int width, SettingsViewController& settings, ProtocolDBManager& protocols,
                               QWidget* parent)
    : QWidget(parent)
    , settings_(settings)
    , protocols_(protocols)
    , scale_(float(width / kCanvasWidth))
    , targets_(std::make_unique<SettingsHeartRateTargets>(settings))
{
    g_shared = this;
    // Multiplying before dividing keeps the integer arithmetic right: 1366 gives 12294 / 16 = 768,
    // while 9 / 16 taken first would give 0.
    setFixedSize(width, width * 9 / 16);
    setAutoFillBackground(true);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, QColor::fromRgbF(0.96f, 0.98f, 0.99f));
    setPalette(colours);

    settings_.viewDidLoad();
    // A missing demo view is logged as the real device signal, the same as a demo that is switched
    // off.
    const UISettingDemoSignalView* demo = settings_.demoView();
    MainLog::shared().logWith(demo && demo->openDemo() ? QStringLiteral("demo signal")
                                                       : QStringLiteral("real device signal"));
    settings_.setDelegate(this);
    zkStressTestGlobal::defaultGlobal();
    qCInfo(lcShell) << "Global inited. scale" << zkStressTestGlobal::uiScaleFactor();
    refreshAllViews();
    makeLiveTest();
    savingNote_ = new SavingNote(controller_->state(), bottomHost_->geometry(), scale_, this);
    controller_->state().systemInitOrHomeState();
    // Made after the first state has been entered, so that first entry is not reported to the
    // guard as a swap of the controls.
    pressGuard_ = new SwapPressGuard(*this, scale_);
    // The saving changes no control; the state it leads to does.
    connect(&controller_->state(), &MainScreenState::stateChanged, pressGuard_, [this](qint64 entered) {
        if (entered != MainScreenState::kSaving)
            pressGuard_->swapped();
    });
}

// The controller receives references to live_, deviceControl_ and liveSettings_, so these are made
// before it. The review, the prints, the blood pressure and the amplifier intake are taken from or
// built on the controller, so they follow it.
void ViewController::makeLiveTest()
{
    live_ = std::make_unique<LiveScreen>(*this, settings_, scale_);
    liveSettings_ = std::make_unique<SettingsLiveTestSettings>(settings_);
    deviceSettings_ = std::make_unique<SettingsDeviceSettings>(settings_);
    devices_ = std::make_unique<zkDeviceControllerView>(*deviceSettings_, StressECGDeviceManager::share());
    deviceControl_ = std::make_unique<DeviceControllerControl>(*devices_, *deviceSettings_);
    controller_ = std::make_unique<LiveTestController>(LiveTestController::Parts{
        *this, *this, *live_, *deviceControl_, *liveSettings_, StressECGSwapCollection::shareECGSwap(),
        NSStressTestDataManager::shared(), zkECGBuffer::shared(), zkECGDemo::defaultECG(), zkBPDemo::defaultBP(), *targets_,
        documentsPath(QStringLiteral("error_ECG.log"))});
    makeReviewAndPrints();
    makeBloodPressure();
    connectDevices();
    makeAmplifier();
    settingsLink_ = std::make_unique<MainScreenSettingsLink>(controller_->state(), *live_);
    settings_.setMainScreen(settingsLink_.get());
    PatientsMainScreen::setShared(this);
    UIPatientListViewController::defaultPatientViewController().setDelegate(this);
    connectLeftPanel();
}

void ViewController::makeReviewAndPrints()
{
    // Asks the controller at the moment of use instead of keeping a pointer, so the review and the
    // prints follow a change of test.
    const auto currentTest = [this] { return controller_->currentTest(); };
    review_ = std::make_unique<ECGReview>(controller_->state(), NSStressTestDataManager::shared(), currentTest, *live_);
    live_->attach(*controller_, *deviceControl_, *review_);
    prints_ = std::make_unique<LivePrints>(LivePrints::Parts{controller_->state(), currentTest, zkECGBuffer::shared(),
                                                             NSStressTestDataManager::shared(), *deviceControl_,
                                                             *live_});
    // live_ and prints_ refer to each other: prints_ is built on live_ and can be handed back only
    // once it exists.
    live_->setPrints(prints_.get());
    live_->setSource([this] { return liveSource(); });
}

// While the demo signal plays, its rate; else the amplifier's, with its filters.
LivePrintPanels::Source ViewController::liveSource() const
{
    if (deviceSettings_->openDemo())
        return {float(zkECGDemo::defaultECG().rate()), QStringLiteral("Demo")};
    const AmplifierFilters filters = amplifierOwner_->filters();
    // With a low pass of 40, mains of 50 and the EMG filter on, the text is "40Hz 50Hz EMG"; with
    // that filter off it is "40Hz 50Hz".
    return {float(amplifierIntake_->rate()),
            QStringLiteral("%1Hz %2Hz%3")
                .arg(filters.lowPassHz)
                .arg(filters.mainsHz)
                .arg(filters.emg ? QStringLiteral(" EMG") : QString())};
}

void ViewController::makeBloodPressure()
{
    // The recorder comes first because the request writes through it. The test and the event
    // thresholds are passed as functions, so both are looked up when needed and not fixed at
    // construction.
    bpRecorder_ = std::make_unique<BloodPressureRecorder>(
        controller_->state(), [this] { return controller_->currentTest(); },
        [this] { return liveSettings_->eventThresholds(); }, *live_);
    bpRequest_ = std::make_unique<BloodPressureRequest>(*live_, *bpRecorder_, *deviceSettings_, *devices_,
                                                        zkBPDemo::defaultBP());
    deviceControl_->setBloodPressure(bpRequest_.get());
    connect(bpRequest_.get(), &BloodPressureRequest::receivedBPResult, this, [this] {
        // The manual entry need not be open when a result arrives; without one there is nothing to
        // tell here.
        if (UIBPInputViewController* entry = live_->manualEntry())
            entry->entry().receivedResult();
    });
}

// What the device controller reports, on the main thread.
void ViewController::connectDevices()
{
    connect(devices_.get(), &zkDeviceControllerView::alertRequested, this, &ViewController::alert);
    UITopView* top = &live_->top();
    // The top panel is the receiver of this connection, so Qt drops the connection when the panel
    // is deleted and a later report cannot reach a dead pointer.
    connect(devices_.get(), &zkDeviceControllerView::treadmillLoadReported, top, [top](float speed, float grade) {
        top->letCurrentSpeed(speed);
        top->letCurrentSlope(grade);
    });
    connect(devices_.get(), &zkDeviceControllerView::ergometerPowerReported, top, &UITopView::letCurrentPower);
    const auto currentTest = [this] { return controller_->currentTest(); };
    // Both panels belong to the top panel; only the one of the test's device shows.
    top->setLoadPanels(new UITreadmillControlView(*devices_, currentTest, scale_, top),
                       new UIErgometerControlView(*devices_, currentTest, scale_, top));
    // The status icon, its problem line and the pedal-rate gauge follow the controller themselves.
    live_->left().setDeviceControlView(new DeviceStatusView(*devices_, scale_));
}

// The amplifier is looked for only while the demo signal is off.
void ViewController::makeAmplifier()
{
    scanner_ = std::make_unique<NSQORVAScan>();
    amplifierOwner_ = std::make_unique<LiveAmplifierOwner>(*controller_, settings_);
    amplifierIntake_ = std::make_unique<IntakeAmplifierDelegate>(controller_->intake());
    amplifier_ = std::make_unique<AmplifierConnection>(*scanner_, *amplifierOwner_, *live_, amplifierIntake_.get());
    // The connection is built on the scanner and so can become its delegate only now. This has to
    // come before start_scan, or early reports of the scan would have no receiver.
    scanner_->setDelegate(amplifier_.get());
    connect(live_.get(), &LiveScreen::amplifierRateChanged, this,
            [this](int rate) { amplifierIntake_->setRate(rate); });
    deviceControl_->setAmplifier(amplifier_.get());
    if (!deviceSettings_->openDemo())
        scanner_->start_scan();
}

// Joins the left panel's buttons to this screen. Patient, report, end and home go through the
// table to methods here; the others go by lambdas to the blood-pressure request, the prints, the
// progress bar or the stored settings.
void ViewController::connectLeftPanel()
{
    UILeftView& left = live_->left();
    // The patient and create-patient buttons share one action, which opens the patient window with
    // whatever patient the left panel holds.
    const std::pair<StandardStateButton*, void (ViewController::*)()> actions[] = {
        {left.patientButton(), &ViewController::patientButtonAction},
        {left.createPatientButton(), &ViewController::patientButtonAction},
        {left.reportButton(), &ViewController::reportButtonAction},
        {left.endButton(), &ViewController::endButtonAction},
        {left.homeButton(), &ViewController::homepageButtonAction},
    };
    for (const auto& [button, action] : actions)
        connect(button, &QAbstractButton::clicked, this, action);
    connect(left.requestBPButton(), &QAbstractButton::clicked, this,
            [this] { bpRequest_->reqeustBPButtonAction(true); });
    // Typed values take the same request object as measured ones, so both ways of getting a
    // pressure meet in bpRequest_.
    left.setHandler_BP([this](float systolic, float diastolic) { bpRequest_->typedPressure(systolic, diastolic); });
    connect(left.autoPrintButton(), &QAbstractButton::clicked, this, [this] { prints_->autoPrintButtonAction(true); });
    connect(left.addEventButton(), &QAbstractButton::clicked, this,
            [this] { live_->bar().addManualEventAction(); });
    // A setting that was never stored reads as false, so the button starts unselected.
    left.muteButton()->setSelected(settings_.store().value(QStringLiteral("beat_sound")).toBool());
    // The button shows what the action returns and does not flip by itself. Capturing left by
    // reference is sound after this function returns, because it binds to the panel owned by live_
    // and not to the local name.
    connect(left.muteButton(), &QAbstractButton::clicked, this, [this, &left] {
        left.muteButton()->setSelected(muteButtonAction(left.muteButton()->isSelected()));
    });
    connect(left.ECGStyleButton(), &QAbstractButton::clicked, this, [this, &left] {
        // The current style is read from the store at each press, and the one returned style goes
        // to both the button and the bottom panel, which keeps the two in step.
        const MainScreenState::Layout layout = ecgStyleButtonAction(ECGLayoutCycle::storedStyle(settings_.store()));
        left.ecgStyleButton(layout.style);
        live_->bottom().setECGStyle(layout.style);
    });
}

// Takes the screen apart against the order of its making: first the pointers that outside objects
// hold to it, then the amplifier connection, the controller and the blood-pressure request, and
// last the widgets.
ViewController::~ViewController()
{
    // The delegate is cleared only if it is still this screen, so another object that has taken
    // its place is left alone.
    if (settings_.delegate() == this)
        settings_.setDelegate(nullptr);
    settings_.setMainScreen(nullptr);
    if (PatientsMainScreen::shared() == this)
        PatientsMainScreen::setShared(nullptr);
    UIPatientListViewController::defaultPatientViewController().setDelegate(nullptr);
    // The demo's thread stops with the controller, before the panels it draws into go.
    scanner_->setDelegate(nullptr);
    // The scanner and the device control both hold the connection as a plain pointer, so both let
    // go of it before it is freed.
    deviceControl_->setAmplifier(nullptr);
    amplifier_.reset();
    controller_.reset();
    bpRequest_.reset();
    // As children the hosts would be deleted by the QWidget destructor, but that runs after the
    // members are gone. Deleting them here takes down the panels inside while the objects they
    // refer to, such as devices_, still exist.
    for (QWidget* host : {topHost_, bottomHost_, leftHost_, bottomRightHost_})
        delete host;
    // removeStartRow leaves the row without a parent, and then no widget would free it. With a
    // parent it is freed together with that parent, so deleting it is needed only in the first
    // case.
    if (startControlView_ && !startControlView_->parentWidget())
        delete startControlView_;
    if (g_shared == this)
        g_shared = nullptr;
}

ViewController* ViewController::shared()
{
    return g_shared;
}

// Needs controller_, so it may be called only once makeLiveTest has created it; the same holds for
// currentState and currentTest.
MainScreenState& ViewController::state()
{
    return controller_->state();
}

int64_t ViewController::currentState() const
{
    return controller_->state().currentState();
}

StressTest* ViewController::currentTest() const
{
    return controller_->currentTest();
}

// Turns design units into pixels. Only y is shifted, by kTitleBarHeight, which is already in
// pixels and is not scaled. With scale_ 0.25, x 350 becomes 87.5 and y 30 becomes 7.5 +
// kTitleBarHeight.
QRectF ViewController::canvas(qreal x, qreal y, qreal width, qreal height) const
{
    return QRectF(x * scale_, y * scale_ + kTitleBarHeight, width * scale_, height * scale_);
}

QWidget* ViewController::makeHost(const QRectF& frame)
{
    auto* host = new QWidget(this);
    host->setGeometry(frame.toRect());
    // An empty panel until its content is placed in it.
    host->setObjectName(QStringLiteral("panelHost"));
    host->setAttribute(Qt::WA_StyledBackground);
    // The selector with the object name keeps this background and border on the host itself; a
    // rule without a selector would also apply to the widgets placed inside it.
    host->setStyleSheet(QStringLiteral("#panelHost { background: #ffffff; border: 1px solid #dde6ea; border-radius: 6px; }"));
    host->show();
    return host;
}

// Gives the panel to the host, which then owns it, and fits it to the host once; there is no
// layout, so a later change of the host's size would not reach the panel. A null panel leaves the
// host as it is.
void ViewController::place(QWidget* host, QWidget* panel)
{
    if (!panel)
        return;
    panel->setParent(host);
    panel->setGeometry(host->rect());
    // Qt hides a widget when its parent is set, so it has to be shown again.
    panel->show();
}

void ViewController::setBottomView(QWidget* panel)
{
    place(bottomHost_, panel);
}

void ViewController::setLeftView(QWidget* panel)
{
    place(leftHost_, panel);
}

void ViewController::setTopView(QWidget* panel)
{
    place(topHost_, panel);
}

void ViewController::setBottomRightView(QWidget* panel)
{
    place(bottomRightHost_, panel);
}

// Can be called again at any time: each part is made only while its pointer is null. deviceChanged
// relies on this, clearing the picker's pointer alone so that the rest stays in place.
void ViewController::refreshAllViews()
{
    settings_.viewDidLoad();
    // The band reaches 30 design units below the title bar, which is exactly where canvas puts the
    // upper edge of the top panel, whose y is 30.
    const qreal bandHeight = kTitleBarHeight + 30 * scale_;
    if (!titleImageView_) {
        auto* band = new UITitleBandView(this);
        band->setGeometry(0, 0, width(), int(bandHeight));
        band->setLongPressHandler([this] { longPressedaction(); });
        titleImageView_ = band;
    }
    if (!heartMetsLabel_) {
        heartMetsLabel_ = new QLabel(QStringLiteral("88%"), this);
        heartMetsLabel_->setGeometry(canvas(4890, 470, 150, 44).toRect());
        heartMetsLabel_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        heartMetsLabel_->setFont(StandardFonts::medium(55 * scale_));
        heartMetsLabel_->setStyleSheet(QStringLiteral("color: #ffffff; background: rgba(51, 51, 51, 128);"));
        // Nothing ever updates its fixed "88%": shown over the live curves it would pass for an
        // SpO2 reading, so it stays hidden.
        heartMetsLabel_->hide();
    }
    // The y of 1047 is the top panel's 30 + 987 plus a gap of 30, and the lower right panel uses
    // the same value so that both start level.
    if (!bottomHost_)
        bottomHost_ = makeHost(canvas(350, 1047, 3240, 1693));
    // Starts directly under the band and fills the rest of the window's height. Its 320 units
    // leave a gap of 30 before the panels that start at 350.
    if (!leftHost_)
        leftHost_ = makeHost(QRectF(0, bandHeight, 320 * scale_, height() - bandHeight));
    if (!topHost_)
        topHost_ = makeHost(canvas(350, 30, 4737, 987));
    // 30 units right of the ECG panel, as high as it.
    if (!bottomRightHost_)
        bottomRightHost_ = makeHost(canvas(350 + 3240 + 30, 1047, 1470, 1693));
    // The read-out lies over the top panel.
    heartMetsLabel_->raise();
    if (!protocolSelectButton_) {
        makeProtocolPicker();
        refreshProtocol();
        protocolSelectButton_->show();
    }
}

// Without a device view, or with a name that is not a treadmill's, the answer is false, and the
// callers here then treat the device as an ergometer.
bool ViewController::deviceIsTreadmill() const
{
    const UISettingsDeviceView* devices = settings_.deviceView();
    if (!devices)
        return false;
    // From the name alone: the manager's selected driver may still be one of the other kind.
    return StressECGDeviceManager::typeOfDeviceName(devices->deviceName()) == StressDeviceType::Treadmill;
}

// Fills the picker for the configured device kind and sets its title. It does not load the chosen
// protocol, so refreshAllViews calls refreshProtocol right after it.
void ViewController::makeProtocolPicker()
{
    const qreal bandHeight = titleImageView_->height();
    // Centres the picker in the width and in the band. With scale_ 0.25 and a width of 1280 it is
    // 100 wide, so its left edge is (1280 - 100) / 2 = 590.
    const QRectF frame((width() - kPickerWidth * scale_) / 2, (bandHeight - kPickerHeight * scale_) / 2,
                       kPickerWidth * scale_, kPickerHeight * scale_);
    protocolSelectButton_ = new UIProtocolButton(frame, scale_, this);
    const bool treadmill = deviceIsTreadmill();
    // The list and the tables are those of the configured device kind.
    protocols_.setCurrentDeviceType(treadmill ? DeviceType::Treadmill : DeviceType::Ergometer);
    const QStringList names = protocols_.getProtocols();
    NSItemObjects items;
    QHash<QString, QString> unusable;
    for (int i = 0; i < names.size(); ++i) {
        items.append(NSItemObject(names[i], float(i)));
        // A protocol with a fault stays in the list; its name is also put in the unusable table
        // with the text that says why.
        if (const QString fault = protocols_.getProtocolFault(names[i]); !fault.isEmpty())
            unusable.insert(names[i], StressTestStarter::damagedProtocolText(fault));
    }
    protocolSelectButton_->setAvailableItems(items);
    protocolSelectButton_->setUnusableItems(unusable);
    const QVariant chosen = settings_.store().value(QString::fromLatin1(treadmill ? kTreadmillRunningKey
                                                                                  : kErgometerRunningKey));
    // Without a stored name the first protocol is taken. value(0) returns an empty string for an
    // empty list, where indexing would be out of range.
    const QString title = chosen.toString().isEmpty() ? names.value(0) : chosen.toString();
    protocolSelectButton_->setTitle(title);
    protocolSelectButton_->setHandler([this](const QString& name) {
        // The title has to change first, because refreshProtocol takes the protocol's name from
        // it.
        protocolSelectButton_->setTitle(name);
        refreshProtocol();
    });
}

// Loads the pretest, stress and recovery stages for the picker's title and hands them to the live
// panels, then has the devices reload their type. Called when the picker is made, when its choice
// changes, on the return home and after the ramp dialog is answered.
void ViewController::refreshProtocol()
{
    if (!protocolSelectButton_)
        return;
    const QString name = protocolSelectButton_->title();
    const bool ramp = name == StressTestCreator::kRampAutoName;
    // The automatic ramp needs a stored power. Without one this returns before anything is loaded,
    // so the panels keep the protocol they had; the dialog's answer stores the power and calls
    // this method again, which then passes this test.
    if (ramp && !QSettings().contains(StressTestStarter::kRampPowerKey)) {
        QTimer::singleShot(kRampDialogDelayMs, this, &ViewController::openRampAutoAskView);
        return;
    }
    const ProtocolElements pretest = protocols_.getPretestData();
    std::optional<ProtocolElements> stress;
    // The ramp is not read from a table, so for it stress stays without a value, which differs
    // from a table that has no stages.
    if (!ramp) {
        stress = protocols_.getStressProtocolDataWithTableName(name);
        qCInfo(lcShell, "protocol levels:%lld", static_cast<long long>(stress->size()));
    }
    const bool treadmill = deviceIsTreadmill();
    const QString recoveryName =
        settings_.store().value(QString::fromLatin1(treadmill ? kTreadmillRecoveryKey : kErgometerRecoveryKey)).toString();
    ProtocolElements recovery;
    if (!recoveryName.isEmpty()) {
        qCInfo(lcShell) << "recovery protocol of the" << (treadmill ? "treadmill:" : "ergometer:") << recoveryName;
        recovery = protocols_.getStressProtocolDataWithTableName(recoveryName);
    }
    // Covers both a missing name and a named table without stages. The default recovery is the
    // last resort; if that is empty too, the empty list is still handed on and only the warning
    // tells of it.
    if (recovery.isEmpty()) {
        recovery = protocols_.getRecovery();
        if (recovery.isEmpty())
            qCWarning(lcShell) << "Warning: no recovery protocol named or it has no stages, nor has the default "
                                  "recovery; no test can start.";
        else
            qCInfo(lcShell) << "Warning: no recovery protocol named or it has no stages; the default recovery is used.";
    }
    // Both are null while the constructor lays out the screen for the first time; the stages
    // loaded then go nowhere.
    if (live_)
        live_->letProtocol(stress, pretest, recovery);
    if (devices_)
        devices_->reloadDeviceType();
}

// Shows the ramp dialog for both of its uses, replacing one that is still there so that two never
// stand side by side. open() returns at once, so the answer reaches the handler later and callers
// must not expect a result on return.
void ViewController::presentRampDialog(Patient* patient, std::function<void(int minutes, float power)> handler)
{
    delete rampDialog_;
    auto* dialog = new UIRampAutoAskViewController(scale_, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setPatient(patient);
    dialog->setHandler(std::move(handler));
    rampDialog_ = dialog;
    dialog->open();
}

void ViewController::openRampAutoAskView()
{
    StressTest* test = currentTest();
    // There may be no current test when the protocol is only being chosen; the dialog then gets a
    // null patient.
    Patient* patient = test ? test->patient() : nullptr;
    presentRampDialog(patient, [this](int minutes, float power) {
        // Written to the default QSettings and not to settings_.store(), because refreshProtocol
        // looks for the power there. Storing it before the call below is what keeps the dialog
        // from being asked for again.
        QSettings defaults;
        defaults.setValue(StressTestStarter::kRampDurationKey, minutes);
        defaults.setValue(StressTestStarter::kRampPowerKey, power);
        defaults.sync();
        refreshProtocol();
    });
}

// Reads the title and the device kind at the moment of the call, so a start uses what the picker
// shows then.
StressTestCreator::Protocol ViewController::chosenProtocol() const
{
    const int64_t kind = deviceIsTreadmill() ? kTreadmillTest : kErgometerTest;
    return StressTestStarter::protocolFrom(protocols_, protocolSelectButton_->title(), settings_.store(), kind);
}

StressTestCreator::Recording ViewController::recording() const
{
    StressTestCreator::Recording recording;
    recording.deviceType = deviceIsTreadmill() ? kTreadmillTest : kErgometerTest;
    recording.ecgDeviceInfo = ecgDeviceInfo();
    // Without a print view the lead keeps the default that Recording gives it.
    if (const UISettingsPrintView* print = settings_.printView())
        recording.panoLead = print->panoLead();
    return recording;
}

// What the test keeps of the amplifier: "Demo", or the connection's filters.
QString ViewController::ecgDeviceInfo() const
{
    if (deviceSettings_->openDemo())
        return QStringLiteral("Demo");
    const NSQORVAConnect* connecter = amplifier_->connecter();
    // While there is no connection the test keeps an empty string.
    return connecter ? connecter->filterString() : QString();
}

// MainScreenPanels: the controller has done its part of each call.

void ViewController::applyControls(const MainScreenControls& controls)
{
    // The field is optional: without a value the picker stays as it is. Its enabled state also
    // decides whether deviceChanged may rebuild it.
    if (controls.protocolEnabled && protocolSelectButton_)
        protocolSelectButton_->setEnabled(*controls.protocolEnabled);
    live_->left().applyControls(controls);
}

void ViewController::stopTimersAndDevice()
{
    live_->stopTimers();
}

void ViewController::abandonTest()
{
    live_->bindTest(nullptr);
}

// The controller completes the test itself.
void ViewController::completeTest() {}

// Hides the start row and takes it off the screen without deleting it, so showStartRow can put the
// same row back with its handlers still set.
void ViewController::removeStartRow()
{
    if (startControlView_) {
        startControlView_->hide();
        startControlView_->setParent(nullptr);
    }
}

// Forgets the patient of the start row and loads the picker's protocol again, so the panels show
// the choice for the next test.
void ViewController::showHome()
{
    startPatient_ = nullptr;
    live_->showHome();
    refreshProtocol();
}

void ViewController::alert(const QString& text)
{
    Tolvane::alertWith(text);
}

// TestStartPanels

void ViewController::showStartRow(Patient* patient)
{
    // Kept because Start is pressed later, and startPressed then needs the patient the row was
    // shown for.
    startPatient_ = patient;
    UIPatientListViewController::defaultPatientViewController().closeView();
    live_->left().letPatient(patient);
    if (!startControlView_) {
        const QRect top = topHost_->geometry();
        // QRect::right() is the last pixel inside the rectangle: a host at 0 with a width of 80
        // gives 79, so adding 1 gives the first free pixel, 80.
        const int left = leftHost_->geometry().right() + 1;
        auto* row = new UIStartControlView(QRectF(left, top.top(), width() - left, top.height()), scale_, this);
        row->setStartActionHandler([this] { startPressed(); });
        row->setStaticCompletedHandler(
            [this](const QString& posture) { controller_->staticCompletedWithPosture(posture); });
        row->setDeepBreathingHandler([this] { return controller_->breathPressed(); });
        row->setWarmupHandler([this] { return controller_->warmUpPressed(); });
        row->setRunHandler([this] { controller_->runningStart(); });
        startControlView_ = row;
        live_->setStartRow(row);
    }
    // Undoes removeStartRow for a row that is used again. Setting the parent hides the widget, so
    // show() has to come after it.
    startControlView_->setParent(this);
    startControlView_->restart();
    startControlView_->show();
    startControlView_->raise();
    // Raised after the row, so the row cannot cover the picker.
    protocolSelectButton_->raise();
}

void ViewController::startPressed()
{
    const StressTest* test = controller_->staticStartWithPatient(startPatient_, chosenProtocol(), recording(), {});
    // Nothing made and no ramp dialog asked: Start may be pressed again.
    if (!test && !rampDialog_ && startControlView_)
        QTimer::singleShot(0, startControlView_, &UIStartControlView::restart);
}

void ViewController::askRamp(Patient* patient)
{
    presentRampDialog(patient, [this, patient](int minutes, float power) {
        QSettings defaults;
        // The protocol and the recording are built when the answer comes, not when the dialog
        // opens. The dialog gives minutes and then power, while rampAnswered takes power first.
        controller_->rampAnswered(patient, chosenProtocol(), recording(), defaults, power, minutes);
    });
    // Closed without an answer: the row offers Start again.
    connect(rampDialog_, &QDialog::rejected, this, [this] {
        // Only while the test is still merely prepared; if the state has moved on by the time the
        // dialog closes, the row is left alone.
        if (startControlView_ && state().currentState() == MainScreenState::kPrepared)
            startControlView_->restart();
    });
}

void ViewController::bindTest(StressTest* test)
{
    live_->bindTest(test);
}

// open() does not block, so the caller goes on while the message is still showing, and the box
// deletes itself when closed.
void ViewController::alertWithTitle(const QString& title, const QString& message)
{
    auto* box = new QMessageBox(QMessageBox::NoIcon, title, message, QMessageBox::Ok, this);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
}

// The check sheet must not be stacked on another modal window, so it has to wait while one is
// active.
bool ViewController::deviceCheckCanShow() const
{
    return QApplication::activeModalWidget() == nullptr;
}

UIStartDeviceCheckingViewController* ViewController::deviceCheck() const
{
    return deviceCheck_;
}

// Go on prepares the test; Cancel only closes the sheet.
void ViewController::showDeviceCheck(Patient* patient)
{
    delete deviceCheck_;
    auto* sheet = new UIStartDeviceCheckingViewController(*devices_, *deviceSettings_, scale_, this);
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    sheet->setWindowModality(Qt::WindowModal);
    sheet->setConnecterECG(amplifier_->connecter());
    deviceCheck_ = sheet;
    // The intake is told that the sheet is up before it opens, and told the opposite as soon as
    // the sheet reports its result.
    controller_->intake().setDeviceCheckShown(true);
    sheet->setCompletedHandler([this, patient](bool goOn) {
        controller_->intake().setDeviceCheckShown(false);
        // The sheet is closed before the new test is prepared, so it is no longer in the way of
        // what the preparation shows.
        if (deviceCheck_)
            deviceCheck_->close();
        if (goOn)
            controller_->newSchemeWithPatient(patient);
    });
    sheet->open();
}

// From the settings screen and its delegate

void ViewController::runningProtocolChangeTo(const QString& name)
{
    // An empty name would leave the picker without a protocol, so the present title is kept.
    // Otherwise the change takes the same path as a choice made in the picker.
    if (!protocolSelectButton_ || name.isEmpty())
        return;
    protocolSelectButton_->setTitle(name);
    refreshProtocol();
}

void ViewController::filterChanged()
{
    amplifier_->filterChanged();
}

// The picker is only rebuilt while it is enabled: during a test the bar stays on the running test.
void ViewController::deviceChanged()
{
    if (!protocolSelectButton_ || !protocolSelectButton_->isEnabled())
        return;
    // Only the picker depends on the device kind in its list and title. With its pointer cleared,
    // refreshAllViews builds a new one for the new kind, loads its protocol and leaves the other
    // parts untouched.
    delete protocolSelectButton_;
    protocolSelectButton_ = nullptr;
    devices_->reloadDeviceType();
    refreshAllViews();
}

// Opening tests

bool ViewController::refuseWhileRecording()
{
    // True means that the user has been told and the caller must stop; the actions that would
    // open, import or replay a test ask this first.
    if (!state().testRunning())
        return false;
    alert(kRefusedWhileRecording);
    return true;
}

void ViewController::newSchemeActionWithPatient(Patient* patient)
{
    if (refuseWhileRecording())
        return;
    controller_->newSchemePreWithPatient(patient);
}

void ViewController::showExistDelegateWithStressTest(StressTest* test)
{
    // Passes on the test's URI and not the pointer, so the test is opened through the controller
    // with the same refusal as any other.
    if (test)
        openStressTestWithURI(test->URI());
}

void ViewController::openStressTestWithURI(const QString& uri)
{
    if (refuseWhileRecording())
        return;
    if (!controller_->openStressTestWithURI(uri))
        qCInfo(lcShell) << "no stored test to open for" << uri;
}

// The stored recordings analysed again into a new test, opened when the clinician asks.
void ViewController::retest(StressTest* test)
{
    // The refusal is asked first, so during a recording the user is told even if no test was
    // given.
    if (refuseWhileRecording() || !test)
        return;
    StressRetest replay = retests();
    // A null result means that no new test was made, and then nothing is offered to open.
    if (StressTest* made = replay.retest(test))
        RetestCompletedAlert::ask(this, made->URI(), [this](const QString& uri) { openStressTestWithURI(uri); });
}

QStringList ViewController::finishRetestsCutShort()
{
    StressRetest replay = retests();
    return RetestRecovery::finishAll(replay);
}

// Made anew for each use and returned by value, so it works with the controller's library as it is
// at that moment.
StressRetest ViewController::retests()
{
    return StressRetest(state(), NSStressTestDataManager::shared(), controller_->st().library(),
                        [this](const QString& text) { alert(text); });
}

void ViewController::pickMedicalHistory(QWidget* over, const QString& text,
                                        std::function<void(const QString&)> handler)
{
    (void)over;
    // Without a phrase list nothing opens and the handler is never called, so a caller must not
    // wait for an answer.
    if (UISettingsStringsListView* phrases = settings_.medicalHistoryView())
        UIItemsSelectorViewController::presentFor(QStringLiteral("Medical history:"), *phrases, text,
                                                  std::move(handler));
}

void ViewController::showHistory()
{
    if (refuseWhileRecording())
        return;
    UIHistoryTableViewController::shared().open();
}

void ViewController::showPatients()
{
    UIPatientListViewController& patients = UIPatientListViewController::defaultPatientViewController();
    // The list is one shared widget, turned into a window of its own here. Qt can hide a widget
    // when its window flags change, so show() must follow.
    patients.setWindowFlag(Qt::Window);
    patients.setWindowTitle(QStringLiteral("Patients"));
    patients.resize(size());
    patients.show();
    patients.raise();
}

void ViewController::iOSImportStressTest()
{
    if (refuseWhileRecording())
        return;
    auto* picker = new QFileDialog(this, QStringLiteral("Open"), QString(),
                                   QStringLiteral("Stress test archives (*.trevan);;All files (*)"));
    picker->setAttribute(Qt::WA_DeleteOnClose);
    picker->setFileMode(QFileDialog::ExistingFile);
    // The import starts only when a file is chosen; cancelling the dialog has no effect.
    connect(picker, &QFileDialog::fileSelected, this, &ViewController::importAndAsk);
    picker->open();
}

// Returns the imported test or null. On failure the user has already been told, with a general
// sentence if the importer gave no reason, so the caller only has to stop.
StressTest* ViewController::importArchive(const QString& path)
{
    QString error;
    StressTest* test = StressImportExportObject::importStressTestFromFile(path, &error);
    if (!test) {
        qCWarning(lcShell) << "import failed:" << error;
        alert(error.isEmpty() ? QStringLiteral("The archive could not be imported.") : error);
        return nullptr;
    }
    qCInfo(lcShell) << "import StressTest successed.";
    return test;
}

void ViewController::importAndAsk(const QString& path)
{
    StressTest* test = importArchive(path);
    if (!test)
        return;
    auto* box = new QMessageBox(QMessageBox::NoIcon, QStringLiteral("Import Completed!"),
                                QStringLiteral("Do you want to open it now?"), QMessageBox::NoButton, this);
    box->setAttribute(Qt::WA_DeleteOnClose);
    QPushButton* open = box->addButton(QStringLiteral("Open Now!"), QMessageBox::DestructiveRole);
    box->addButton(QStringLiteral("Cancel"), QMessageBox::RejectRole);
    // The URI is copied now because the answer may come much later; the test is then looked up
    // anew and no pointer to it has to stay valid.
    const QString uri = test->URI();
    connect(open, &QPushButton::clicked, this,
            [this, uri] { QTimer::singleShot(kOpenDelayMs, this, [this, uri] { openStressTestWithURI(uri); }); });
    box->open();
}

void ViewController::patientButtonAction()
{
    MainLog::shared().logWith(QStringLiteral("patient button clicked."));
    auto* detail = new UIPatientDetailViewController(this);
    detail->setAttribute(Qt::WA_DeleteOnClose);
    detail->setPreferredContentSize(UIPatientDetailViewController::openerContentSize());
    detail->setPatient(live_->left().currentPatient());
    // The window deletes itself on closing. The guarded pointer turns null then, so a handler that
    // runs afterwards does not touch a freed object.
    QPointer<UIPatientDetailViewController> guard(detail);
    const auto close = [guard] {
        if (guard)
            guard->close();
    };
    detail->setCancelHandler(close);
    detail->setAddPatienHandler([this, close](Patient* patient) {
        MainLog::shared().logWith(QStringLiteral("new patient with next button clicked"));
        close();
        // The window is closed first and the new test is begun from a timer, after the window's
        // own handler has returned.
        QTimer::singleShot(kOpenDelayMs, this, [this, patient] { newSchemeActionWithPatient(patient); });
    });
    detail->setChangedHandler([this, close](Patient* patient) {
        // An edited patient only refreshes the left panel; no test is started, unlike with the
        // next button above.
        live_->left().letPatient(patient);
        close();
    });
    detail->setOpenStressTestHandler([this, close](StressTest* test) {
        close();
        showExistDelegateWithStressTest(test);
    });
    detail->present();
}

// The bar redraws its results and markers when the window goes: the report may have removed or
// changed events.
void ViewController::reportButtonAction()
{
    MainLog::shared().logWith(QStringLiteral("report button clicked."));
    // The report is always that of the current test, so without one the press does nothing.
    StressTest* test = currentTest();
    if (!test)
        return;
    UIReportViewController* report = UIReportViewController::present(test, this);
    connect(report, &UIReportViewController::reportClosed, &live_->bar(), &UIMainProgressView::freshAfterReportView);
}

void ViewController::endButtonAction()
{
    state().endButtonAction();
}

void ViewController::homepageButtonAction()
{
    state().homepageButtonAction();
}

bool ViewController::muteButtonAction(bool selected)
{
    return MainScreenState::muteButtonAction(selected, settings_.store());
}

MainScreenState::Layout ViewController::ecgStyleButtonAction(int style)
{
    return MainScreenState::ecgStyleButtonAction(style, settings_.store());
}

// Opens the hidden menu from the title band. A new box is made for each long press and deletes
// itself on closing; the table ties each button's title to the method that its click runs.
void ViewController::longPressedaction()
{
    auto* box = new QMessageBox(QMessageBox::NoIcon, QStringLiteral("iOS Menu"), QStringLiteral("Which is your want?"),
                                QMessageBox::NoButton, this);
    box->setAttribute(Qt::WA_DeleteOnClose);
    const std::pair<const char*, void (ViewController::*)()> actions[] = {
        {"Paitents", &ViewController::showPatients}, {"Settings", &ViewController::showSettings},
        {"Tester", &ViewController::showTester},     {"History", &ViewController::showHistory},
        {"Import", &ViewController::iOSImportStressTest},
    };
    for (const auto& [title, action] : actions) {
        QPushButton* button = box->addButton(QString::fromLatin1(title), QMessageBox::ActionRole);
        connect(button, &QPushButton::clicked, this, action);
    }
    box->addButton(QStringLiteral("Cancel"), QMessageBox::RejectRole);
    box->open();
}

void ViewController::showSettings()
{
    settings_.setWindowFlag(Qt::Window);
    settings_.setWindowTitle(QStringLiteral("Settings"));
    // Blocks the application's other windows while the settings are open. The screen is only shown
    // here and belongs to whoever passed it in, so it is not deleted on closing.
    settings_.setWindowModality(Qt::ApplicationModal);
    settings_.show();
    settings_.raise();
}

void ViewController::showTester()
{
    // Made at the first use and kept as a child of this screen, so later calls bring the same
    // window back to the front.
    if (!tester_) {
        tester_ = new UITesterViewController(this);
        tester_->setWindowFlag(Qt::Window);
        tester_->setWindowTitle(QStringLiteral("Tester Tools"));
        // Lets the tester window ask before it removes anything: during a recording the removal is
        // refused with the same message as elsewhere.
        tester_->setRemovalRefusal([this] { return refuseWhileRecording(); });
    }
    tester_->show();
    tester_->raise();
}

} // namespace corvana
