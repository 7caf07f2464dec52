#include "app/shell/ViewController.h"

#include "app/control/MainLog.h"
#include "app/control/MainScreenState.h"
#include "app/control/PretestPhases.h"
#include "app/control/StressECGSwapCollection.h"
#include "app/control/StressTestStarter.h"
#include "app/records/NSStressTestDataManager.h"
#include "app/records/Patient.h"
#include "app/records/StressImportExportObject.h"
#include "app/records/StressTest.h"
#include "app/settings/SettingsViewController.h"
#include "app/settings/UISettingDemoSignalView.h"
#include "app/settings/UISettingsDeviceView.h"
#include "app/settings/UITesterViewController.h"
#include "app/settings/zkStressTestGlobal.h"
#include "app/shell/LiveScreenPanels.h"
#include "app/shell/SettingsHeartRateTargets.h"
#include "app/shell/ShellLog.h"
#include "app/shell/UIProtocolButton.h"
#include "app/shell/UIRampAutoAskViewController.h"
#include "app/shell/UIStartControlView.h"
#include "app/shell/UITitleBandView.h"
#include "devices/StressECGDeviceManager.h"
#include "ecgtools/controls/StandardFonts.h"
#include "ecgtools/util/Tolvane.h"
#include "libs/stagora/ProtocolDBManager.h"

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

ViewController* g_shared = nullptr;

constexpr qreal kPickerWidth = 400;
constexpr qreal kPickerHeight = 44;
constexpr const char* kTreadmillRunningKey = "settings_protocol_running_Treadmill";
constexpr const char* kErgometerRunningKey = "settings_protocol_running_Ergometer";
constexpr const char* kTreadmillRecoveryKey = "settings_protocol_recovery_Treadmill";
constexpr const char* kErgometerRecoveryKey = "settings_protocol_recovery_Ergometer";
constexpr int64_t kTreadmillTest = 1;
constexpr int64_t kErgometerTest = 2;

} // namespace

ViewController::ViewController(int width, SettingsViewController& settings, ProtocolDBManager& protocols,
                               QWidget* parent)
    : QWidget(parent)
    , settings_(settings)
    , protocols_(protocols)
    , scale_(float(width / kCanvasWidth))
    , targets_(std::make_unique<SettingsHeartRateTargets>(settings))
{
    g_shared = this;
    setFixedSize(width, width * 9 / 16);
    setAutoFillBackground(true);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, QColor::fromRgbF(0.96f, 0.98f, 0.99f));
    setPalette(colours);

    state_ = std::make_unique<MainScreenState>(*this);
    phases_ = std::make_unique<PretestPhases>(*state_, StressECGSwapCollection::shareECGSwap(),
                                              NSStressTestDataManager::shared(), *this);
    starter_ = std::make_unique<StressTestStarter>(*state_, *phases_, *this, *this, *targets_);

    settings_.viewDidLoad();
    const UISettingDemoSignalView* demo = settings_.demoView();
    MainLog::shared().logWith(demo && demo->openDemo() ? QStringLiteral("demo signal")
                                                       : QStringLiteral("real device signal"));
    settings_.setDelegate(this);
    settings_.setMainScreen(this);
    zkStressTestGlobal::defaultGlobal();
    qCInfo(lcShell) << "Global inited. scale" << zkStressTestGlobal::uiScaleFactor();
    refreshAllViews();
    state_->systemInitOrHomeState();
}

ViewController::~ViewController()
{
    if (settings_.delegate() == this)
        settings_.setDelegate(nullptr);
    settings_.setMainScreen(nullptr);
    if (startControlView_ && !startControlView_->parentWidget())
        delete startControlView_;
    if (g_shared == this)
        g_shared = nullptr;
}

ViewController* ViewController::shared()
{
    return g_shared;
}

int ViewController::currentState() const
{
    return int(state_->currentState());
}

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
    host->setStyleSheet(QStringLiteral("#panelHost { background: #ffffff; border: 1px solid #dde6ea; border-radius: 6px; }"));
    host->show();
    return host;
}

void ViewController::place(QWidget* host, QWidget* panel)
{
    if (!panel)
        return;
    panel->setParent(host);
    panel->setGeometry(host->rect());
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

void ViewController::refreshAllViews()
{
    settings_.viewDidLoad();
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
    }
    if (!bottomHost_)
        bottomHost_ = makeHost(canvas(350, 1047, 3240, 1693));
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

bool ViewController::deviceIsTreadmill() const
{
    const UISettingsDeviceView* devices = settings_.deviceView();
    if (!devices)
        return false;
    const auto driver = StressECGDeviceManager::share().getSelectedWithDevice(devices->deviceName(), 0);
    return driver && driver->Treadmill_or_Ergometer() != 0;
}

void ViewController::makeProtocolPicker()
{
    const qreal bandHeight = titleImageView_->height();
    const QRectF frame((width() - kPickerWidth * scale_) / 2, (bandHeight - kPickerHeight * scale_) / 2,
                       kPickerWidth * scale_, kPickerHeight * scale_);
    protocolSelectButton_ = new UIProtocolButton(frame, scale_, this);
    const bool treadmill = deviceIsTreadmill();
    // The list and the tables are those of the configured device kind.
    protocols_.setCurrentDeviceType(treadmill ? DeviceType::Treadmill : DeviceType::Ergometer);
    const QStringList names = protocols_.getProtocols();
    NSItemObjects items;
    for (int i = 0; i < names.size(); ++i)
        items.append(NSItemObject(names[i], float(i)));
    protocolSelectButton_->setAvailableItems(items);
    const QVariant chosen = settings_.store().value(QString::fromLatin1(treadmill ? kTreadmillRunningKey
                                                                                  : kErgometerRunningKey));
    const QString title = chosen.toString().isEmpty() ? names.value(0) : chosen.toString();
    protocolSelectButton_->setTitle(title);
    protocolSelectButton_->setHandler([this](const QString& name) {
        protocolSelectButton_->setTitle(name);
        refreshProtocol();
    });
}

void ViewController::refreshProtocol()
{
    if (!protocolSelectButton_)
        return;
    const QString name = protocolSelectButton_->title();
    const bool ramp = name == StressTestCreator::kRampAutoName;
    if (ramp && !QSettings().contains(StressTestStarter::kRampPowerKey)) {
        QTimer::singleShot(kRampDialogDelayMs, this, &ViewController::openRampAutoAskView);
        return;
    }
    const ProtocolElements pretest = protocols_.getPretestData();
    std::optional<ProtocolElements> stress;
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
    if (recovery.isEmpty()) {
        qCInfo(lcShell) << "Warning: no recovery protocol named or it has no stages; the default recovery is used.";
        recovery = protocols_.getRecovery();
    }
    if (live_) {
        live_->letProtocol(stress, pretest, recovery);
        live_->reloadDeviceType();
    }
}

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
    Patient* patient = currentTest_ ? currentTest_->patient() : nullptr;
    presentRampDialog(patient, [this](int minutes, float power) {
        QSettings defaults;
        defaults.setValue(StressTestStarter::kRampDurationKey, minutes);
        defaults.setValue(StressTestStarter::kRampPowerKey, power);
        defaults.sync();
        refreshProtocol();
    });
}

StressTestCreator::Protocol ViewController::chosenProtocol() const
{
    const int64_t kind = deviceIsTreadmill() ? kTreadmillTest : kErgometerTest;
    return StressTestStarter::protocolFrom(protocols_, protocolSelectButton_->title(), settings_.store(), kind);
}

StressTestCreator::Recording ViewController::recording() const
{
    StressTestCreator::Recording recording;
    recording.deviceType = deviceIsTreadmill() ? kTreadmillTest : kErgometerTest;
    return recording;
}

// MainScreenPanels

void ViewController::applyControls(const MainScreenControls& controls)
{
    if (controls.protocolEnabled && protocolSelectButton_)
        protocolSelectButton_->setEnabled(*controls.protocolEnabled);
    if (live_)
        live_->applyControls(controls);
}

void ViewController::stopTimersAndDevice()
{
    if (live_)
        live_->stopTimersAndDevice();
}

void ViewController::abandonTest()
{
    if (live_)
        live_->abandonTest();
    currentTest_ = nullptr;
}

void ViewController::completeTest()
{
    if (live_)
        live_->completeTest();
}

void ViewController::removeStartRow()
{
    if (startControlView_) {
        startControlView_->hide();
        startControlView_->setParent(nullptr);
    }
}

void ViewController::showHome()
{
    currentTest_ = nullptr;
    startPatient_ = nullptr;
    if (live_)
        live_->showHome();
    refreshProtocol();
}

void ViewController::alert(const QString& text)
{
    Tolvane::alertWith(text);
}

// PretestPhasePanels

void ViewController::enableBPEntry(bool on)
{
    if (live_)
        live_->enableBPEntry(on);
}

void ViewController::pauseCollection()
{
    if (live_)
        live_->pauseCollection();
}

void ViewController::resumeCollection(bool intoExercise)
{
    if (live_)
        live_->resumeCollection(intoExercise);
}

void ViewController::showStaticConfirm(StaticLevel* level)
{
    if (live_)
        live_->showStaticConfirm(level);
}

void ViewController::startRecordTimer()
{
    if (live_)
        live_->startRecordTimer();
}

void ViewController::stopRecordTimer()
{
    if (live_)
        live_->stopRecordTimer();
}

void ViewController::armLevelTimers(StaticLevel* level)
{
    if (live_)
        live_->armLevelTimers(level);
}

void ViewController::commandWarmUpLoad(const StaticLevel& level, bool treadmill)
{
    if (live_)
        live_->commandWarmUpLoad(level, treadmill);
}

void ViewController::makeStaticSTAnalisys(StaticLevel* level)
{
    if (live_)
        live_->makeStaticSTAnalisys(level);
}

// TestStartPanels

void ViewController::showStartRow(Patient* patient)
{
    startPatient_ = patient;
    if (!startControlView_) {
        const QRect top = topHost_->geometry();
        const int left = leftHost_->geometry().right() + 1;
        auto* row = new UIStartControlView(QRectF(left, top.top(), width() - left, top.height()), scale_, this);
        row->setStartActionHandler([this] { startPressed(); });
        row->setStaticCompletedHandler([this](const QString& posture) {
            phases_->staticCompletedWithPosture(currentTest_, posture);
        });
        row->setDeepBreathingHandler([this] { return phasePressed(MainScreenState::kDeepBreathing); });
        row->setWarmupHandler([this] { return phasePressed(MainScreenState::kWarmUp); });
        row->setRunHandler([this] {
            if (live_)
                live_->runButtonPressed(currentTest_);
        });
        startControlView_ = row;
    }
    startControlView_->setParent(this);
    startControlView_->restart();
    startControlView_->show();
    startControlView_->raise();
    protocolSelectButton_->raise();
}

void ViewController::startPressed()
{
    const StressTest* test = starter_->staticStartWithPatient(startPatient_, chosenProtocol(), recording(), {});
    // Nothing made and no ramp dialog asked: Start may be pressed again.
    if (!test && !rampDialog_ && startControlView_)
        QTimer::singleShot(0, startControlView_, &UIStartControlView::restart);
}

bool ViewController::phasePressed(int64_t runningState)
{
    const bool breathing = runningState == MainScreenState::kDeepBreathing;
    if (state_->currentState() == runningState) {
        breathing ? phases_->deepbreathingCompleted(currentTest_) : phases_->warmupCompleted(currentTest_);
        return true;
    }
    breathing ? phases_->deepbreathingStart(currentTest_) : phases_->warmupStart(currentTest_);
    return false;
}

void ViewController::askRamp(Patient* patient)
{
    presentRampDialog(patient, [this, patient](int minutes, float power) {
        QSettings defaults;
        starter_->rampAnswered(patient, chosenProtocol(), recording(), defaults, power, minutes);
    });
    // Closed without an answer: the row offers Start again.
    connect(rampDialog_, &QDialog::rejected, this, [this] {
        if (startControlView_ && state_->currentState() == MainScreenState::kPrepared)
            startControlView_->restart();
    });
}

void ViewController::bindTest(StressTest* test)
{
    currentTest_ = test;
    if (live_)
        live_->bindTest(test);
}

void ViewController::alertWithTitle(const QString& title, const QString& message)
{
    auto* box = new QMessageBox(QMessageBox::NoIcon, title, message, QMessageBox::Ok, this);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
}

// SettingsMainScreen and its delegate

void ViewController::reloadUnitSettings()
{
    if (live_)
        live_->reloadUnitSettings();
}

void ViewController::runningProtocolChangeTo(const QString& name)
{
    if (!protocolSelectButton_ || name.isEmpty())
        return;
    protocolSelectButton_->setTitle(name);
    refreshProtocol();
}

void ViewController::filterChanged()
{
    if (live_)
        live_->filterChanged();
}

void ViewController::deviceChanged()
{
    delete protocolSelectButton_;
    protocolSelectButton_ = nullptr;
    if (live_)
        live_->deviceChanged();
    refreshAllViews();
}

// Opening tests

bool ViewController::refuseWhileRecording()
{
    if (!state_->testRunning())
        return false;
    alert(kRefusedWhileRecording);
    return true;
}

void ViewController::newSchemeActionWithPatient(Patient* patient)
{
    if (refuseWhileRecording())
        return;
    starter_->newSchemeWithPatient(patient);
}

bool ViewController::deviceCheckCanShow() const
{
    return QApplication::activeModalWidget() == nullptr;
}

// Until the device check sheet exists the test is prepared at once.
void ViewController::showDeviceCheck(Patient* patient)
{
    starter_->newSchemeWithPatient(patient);
}

void ViewController::showExistDelegateWithStressTest(StressTest* test)
{
    if (test)
        openStressTestWithURI(test->URI());
}

void ViewController::openStressTestWithURI(const QString& uri)
{
    if (refuseWhileRecording())
        return;
    if (live_)
        live_->openStressTestWithURI(uri);
}

void ViewController::retest(StressTest* test)
{
    if (refuseWhileRecording())
        return;
    if (live_)
        live_->retest(test);
}

void ViewController::showHistory()
{
    if (refuseWhileRecording())
        return;
    if (live_)
        live_->showHistory();
}

void ViewController::showPatients()
{
    if (live_)
        live_->showPatients();
}

void ViewController::iOSImportStressTest()
{
    if (refuseWhileRecording())
        return;
    auto* picker = new QFileDialog(this, QStringLiteral("Open"), QString(),
                                   QStringLiteral("Stress test archives (*.trevan);;All files (*)"));
    picker->setAttribute(Qt::WA_DeleteOnClose);
    picker->setFileMode(QFileDialog::ExistingFile);
    connect(picker, &QFileDialog::fileSelected, this, &ViewController::importAndAsk);
    picker->open();
}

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
    const QString uri = test->URI();
    connect(open, &QPushButton::clicked, this,
            [this, uri] { QTimer::singleShot(kOpenDelayMs, this, [this, uri] { openStressTestWithURI(uri); }); });
    box->open();
}

void ViewController::patientButtonAction()
{
    MainLog::shared().logWith(QStringLiteral("patient button clicked."));
    if (live_)
        live_->showPatientDetail();
}

void ViewController::reportButtonAction()
{
    if (live_ && currentTest_)
        live_->showReport(currentTest_);
}

void ViewController::endButtonAction()
{
    state_->endButtonAction();
}

void ViewController::homepageButtonAction()
{
    state_->homepageButtonAction();
}

bool ViewController::muteButtonAction(bool selected)
{
    return MainScreenState::muteButtonAction(selected, settings_.store());
}

MainScreenState::Layout ViewController::ecgStyleButtonAction(int style)
{
    return MainScreenState::ecgStyleButtonAction(style, settings_.store());
}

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
    settings_.setWindowModality(Qt::ApplicationModal);
    settings_.show();
    settings_.raise();
}

void ViewController::showTester()
{
    if (!tester_) {
        tester_ = new UITesterViewController(this);
        tester_->setWindowFlag(Qt::Window);
        tester_->setWindowTitle(QStringLiteral("Tester Tools"));
        tester_->setRemovalRefusal([this] { return refuseWhileRecording(); });
    }
    tester_->show();
    tester_->raise();
}

} // namespace corvana
