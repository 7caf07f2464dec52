#pragma once

#include "app/control/LivePrintPanels.h"
#include "app/control/MainScreenPanels.h"
#include "app/control/MainScreenState.h"
#include "app/control/StressRetest.h"
#include "app/control/StressTestCreator.h"
#include "app/control/TestStartPanels.h"
#include "app/patients/PatientsMainScreen.h"
#include "app/patients/UIPatientViewControllerDelegate.h"
#include "app/settings/SettingsViewControllerDelegate.h"
#include "app/settings/UITesterViewController.h"
#include "app/shell/UIRampAutoAskViewController.h"
#include "app/shell/UIStartControlView.h"
#include "libs/stagora/ZKStressProtocolElement.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QLabel;

namespace corvana {

class AmplifierConnection;
class BloodPressureRecorder;
class IntakeAmplifierDelegate;
class LiveAmplifierOwner;
class NSQORVAScan;
class BloodPressureRequest;
class DeviceControllerControl;
class ECGReview;
class LivePrints;
class LiveScreen;
class LiveTestController;
class MainScreenSettingsLink;
class ProtocolDBManager;
class SettingsDeviceSettings;
class SettingsHeartRateTargets;
class SettingsLiveTestSettings;
class UITesterViewController;
class SavingNote;
class SwapPressGuard;
class SettingsViewController;
class StressTest;
class UIProtocolButton;
class UIRampAutoAskViewController;
class UIStartControlView;
class UIStartDeviceCheckingViewController;
class zkDeviceControllerView;

// The main screen: the live panels in their places on the 5120-unit design canvas, the
// protocol picker in the title band, the start row of a prepared test, the devices, and the
// live test controller behind them. Main thread only.
class ViewController : public QWidget,
                       public MainScreenPanels,
                       public TestStartPanels,
                       public PatientsMainScreen,
                       public UIPatientViewControllerDelegate,
                       public SettingsViewControllerDelegate
{
    Q_OBJECT
public:
    static constexpr qreal kCanvasWidth = 5120;
    static constexpr qreal kTitleBarHeight = 30;
    static constexpr int kRampDialogDelayMs = 300;
    static constexpr int kOpenDelayMs = 400;
    static inline const QString kRefusedWhileRecording =
        QStringLiteral("A test is being recorded. End it before opening another test.");

    // The window is `width` points wide and 9/16 of that high; every panel scales with it.
    ViewController(int width, SettingsViewController& settings, ProtocolDBManager& protocols,
                   QWidget* parent = nullptr);
    ~ViewController() override;

    // The one main screen while it exists.
    static ViewController* shared();

    float scale() const { return scale_; }
    MainScreenState& state();
    LiveTestController& controller() { return *controller_; }
    LiveScreen& live() { return *live_; }
    zkDeviceControllerView& devices() { return *devices_; }
    BloodPressureRequest& bloodPressure() { return *bpRequest_; }

    // Host slots: each panel fills its frame.
    void setBottomView(QWidget* panel);
    void setLeftView(QWidget* panel);
    void setTopView(QWidget* panel);
    void setBottomRightView(QWidget* panel);
    QWidget* bottomHost() const { return bottomHost_; }
    QWidget* leftHost() const { return leftHost_; }
    QWidget* topHost() const { return topHost_; }
    QWidget* bottomRightHost() const { return bottomRightHost_; }

    void refreshAllViews();
    void refreshProtocol();
    void openRampAutoAskView();

    UIProtocolButton* protocolSelectButton() const { return protocolSelectButton_; }
    UIStartControlView* startControlView() const { return startControlView_; }
    UIRampAutoAskViewController* rampDialog() const { return rampDialog_; }
    QLabel* heartMetsLabel() const { return heartMetsLabel_; }
    SavingNote* savingNote() const { return savingNote_; }
    QWidget* titleImageView() const { return titleImageView_; }

    // Opening a stored test, the history, a re-test, an import or removing the patients would
    // drop the recording test: refused with an alert while one records.
    bool refuseWhileRecording();

    // PatientsMainScreen
    int64_t currentState() const override;
    StressTest* currentTest() const override;
    void openStressTestWithURI(const QString& uri) override;
    void retest(StressTest* test) override;
    // At launch: each re-test a stop of the program cut short made again or removed; a line each.
    QStringList finishRetestsCutShort();
    void pickMedicalHistory(QWidget* over, const QString& text, std::function<void(const QString&)> handler) override;

    // UIPatientViewControllerDelegate
    void newSchemeActionWithPatient(Patient* patient) override;
    void showExistDelegateWithStressTest(StressTest* test) override;

    void showHistory();
    void showPatients();

    // The left panel's buttons.
    void patientButtonAction();
    void reportButtonAction();
    void endButtonAction();
    void homepageButtonAction();
    // The mute button's new selected state, kept in the settings.
    bool muteButtonAction(bool selected);
    // The layout after `style`, kept in the settings.
    MainScreenState::Layout ecgStyleButtonAction(int style);

    // Picks an archive, imports it and offers to open it.
    void iOSImportStressTest();
    // The import of a picked archive; the imported test, or nullptr (after an alert).
    StressTest* importArchive(const QString& path);
    // Imports the archive and asks whether to open it.
    void importAndAsk(const QString& path);
    // The hidden menu of the tool screens (a long press on the title band).
    void longPressedaction();
    void showSettings();
    void showTester();
    UITesterViewController* tester() const { return tester_; }
    UIStartDeviceCheckingViewController* deviceCheck() const;

    // MainScreenPanels
    void applyControls(const MainScreenControls& controls) override;
    void stopTimersAndDevice() override;
    void abandonTest() override;
    void completeTest() override;
    void removeStartRow() override;
    void showHome() override;
    void alert(const QString& text) override;

    // TestStartPanels
    void showStartRow(Patient* patient) override;
    void askRamp(Patient* patient) override;
    void bindTest(StressTest* test) override;
    void alertWithTitle(const QString& title, const QString& message) override;
    bool deviceCheckCanShow() const override;
    void showDeviceCheck(Patient* patient) override;

    // From the settings screen: the running protocol changed.
    void runningProtocolChangeTo(const QString& name);

    // SettingsViewControllerDelegate
    void filterChanged() override;
    void deviceChanged() override;

    // True for a treadmill named in the settings, else an ergometer.
    bool deviceIsTreadmill() const;

private:
    QRectF canvas(qreal x, qreal y, qreal width, qreal height) const;
    QWidget* makeHost(const QRectF& frame);
    static void place(QWidget* host, QWidget* panel);
    void makeProtocolPicker();
    void makeLiveTest();
    void makeReviewAndPrints();
    void makeBloodPressure();
    LivePrintPanels::Source liveSource() const;
    void connectDevices();
    void makeAmplifier();
    void connectLeftPanel();
    void startPressed();
    StressTestCreator::Protocol chosenProtocol() const;
    StressTestCreator::Recording recording() const;
    QString ecgDeviceInfo() const;
    void presentRampDialog(Patient* patient, std::function<void(int minutes, float power)> handler);
    // The re-test of stored tests, through the controller's ST library object.
    StressRetest retests();

    SettingsViewController& settings_;
    ProtocolDBManager& protocols_;
    float scale_;
    std::unique_ptr<SettingsHeartRateTargets> targets_;
    std::unique_ptr<SettingsLiveTestSettings> liveSettings_;
    std::unique_ptr<SettingsDeviceSettings> deviceSettings_;
    std::unique_ptr<zkDeviceControllerView> devices_;
    std::unique_ptr<DeviceControllerControl> deviceControl_;
    std::unique_ptr<LiveScreen> live_;
    std::unique_ptr<LiveTestController> controller_;
    std::unique_ptr<ECGReview> review_;
    std::unique_ptr<LivePrints> prints_;
    std::unique_ptr<MainScreenSettingsLink> settingsLink_;
    std::unique_ptr<BloodPressureRecorder> bpRecorder_;
    std::unique_ptr<BloodPressureRequest> bpRequest_;
    std::unique_ptr<NSQORVAScan> scanner_;
    std::unique_ptr<LiveAmplifierOwner> amplifierOwner_;
    std::unique_ptr<IntakeAmplifierDelegate> amplifierIntake_;
    std::unique_ptr<AmplifierConnection> amplifier_;
    Patient* startPatient_ = nullptr;

    QWidget* titleImageView_ = nullptr;
    QLabel* heartMetsLabel_ = nullptr;
    SavingNote* savingNote_ = nullptr;
    SwapPressGuard* pressGuard_ = nullptr;
    QWidget* bottomHost_ = nullptr;
    QWidget* leftHost_ = nullptr;
    QWidget* topHost_ = nullptr;
    QWidget* bottomRightHost_ = nullptr;
    UIProtocolButton* protocolSelectButton_ = nullptr;
    QPointer<UIStartControlView> startControlView_;
    QPointer<UIRampAutoAskViewController> rampDialog_;
    QPointer<UITesterViewController> tester_;
    QPointer<UIStartDeviceCheckingViewController> deviceCheck_;
};

} // namespace corvana
