#pragma once

#include "app/control/AmplifierPanels.h"
#include "app/control/BloodPressureDisplay.h"
#include "app/control/BloodPressurePanels.h"
#include "app/control/LivePrintPanels.h"
#include "app/control/LiveTestPanels.h"
#include "app/control/ReviewPanels.h"
#include "app/monitor/ProgressBarHost.h"
#include "app/shell/ProgressBarAdapter.h"
#include "app/shell/ProgressSTStripAdapter.h"
#include "libs/stagora/ZKStressProtocolElement.h"

#include <QMessageBox>
#include <QObject>
#include <QPointer>

#include <array>
#include <memory>
#include <mutex>
#include <optional>

namespace corvana {

class ECGReview;
class LivePrints;
class LiveTestController;
class NotShownNote;
class SettingsViewController;
class STPanelViews;
class UIBPInputViewController;
class UIBottomRightView;
class UIBottomView;
class UILeftView;
class UIMainProgressView;
class UIST2AllView;
class UIST2LeadView;
class UIStartControlView;
class UIStaticLevelCellView;
class UITopView;
class ViewController;

// The live panels built into the main screen's frames, and the screen as the running test,
// the progress bar and the blood-pressure request see it. The panels belong to the frames;
// this object keeps the adapters that join them. Main thread, except addRealtimeECG() and
// setLeadStatus().
class LiveScreen : public QObject,
                   public LiveTestPanels,
                   public ProgressBarHost,
                   public BloodPressurePanels,
                   public BloodPressureDisplay,
                   public AmplifierPanels,
                   public ReviewPanels,
                   public LivePrintPanels
{
    Q_OBJECT

public:
    LiveScreen(ViewController& screen, SettingsViewController& settings, float scale);
    ~LiveScreen() override;

    // The controller, devices and review the bar and the panels answer to; set once they exist.
    void attach(LiveTestController& controller, DeviceControl& devices, ECGReview& review);
    // The print of the record step and the print button, and where the live ECG comes from.
    void setPrints(LivePrints* prints) { prints_ = prints; }
    void setSource(std::function<Source()> source) { source_ = std::move(source); }

    UITopView& top() const { return *top_; }
    UILeftView& left() const { return *left_; }
    UIBottomView& bottom() const { return *bottom_; }
    UIBottomRightView& right() const { return *right_; }
    UIMainProgressView& bar() const { return *bar_; }
    STPanelViews& stViews() const { return *stViews_; }

    // The protocol the bar lays out at home; none for the automatic ramp.
    void letProtocol(const std::optional<ProtocolElements>& stress, const ProtocolElements& pretest,
                     const ProtocolElements& recovery);
    void bindTest(StressTest* test);
    void showHome();
    void stopTimers();
    void setStartRow(UIStartControlView* row) { startRow_ = row; }

    // LiveTestPanels
    void addRealtimeECG(const EcgBatch& batch) override;
    void setLeadStatus(const std::array<bool, 12>& connected) override;
    void showDeviceInfo(const QString& text) override;
    void showHeartRate(int64_t heartRate, int64_t targetHR, int64_t maxPredHR) override;
    void showNoisyECG(bool noisy) override;
    // The device check sheet reads the amplifier over its own connection.
    void deviceCheckHeartRate(int64_t) override {}
    void deviceCheckLeads(const std::array<bool, 12>&) override {}
    void viewingDuration(float seconds, StartButton button) override;
    void lessECGsFor(StartButton button) override;
    void enoughECGsFor(StartButton button) override;
    void enoughViewingFor(StartButton button) override;
    void showSpO2(int percent) override;
    bool progressFrozen() const override;
    bool showingRecordingECGView() const override;
    void appendProgressPoint(int64_t heartRate, int spo2, const std::array<int16_t, 12>& st,
                             const DeviceControl::Values& device) override;
    void showCurrentTemplates(const STSecond& st) override;
    void addAutoSTEvent(const QString& note, float continuedSeconds) override;
    void stopSTEvent() override;
    void addAutoSpO2Event(float spo2) override;
    void redrawLevels() override;
    void livePrint() override;
    void enableAddEvent(bool on) override;
    void resetRealtimeView() override;
    void enterExercise(StressTest* test) override;
    void showStoredTest(StressTest* test, const QString& notShownWhy) override;
    void enableBPEntry(bool on) override;
    void showStaticConfirm(StaticLevel* level) override;
    void alert(const QString& text) override;
    void reloadUnitSettings() override;
    void runningProtocolChangeTo(const QString& name) override;

    // ProgressBarHost
    int64_t currentState() const override;
    void cancelExistTimers() override;
    void createTimersForCurrentLevel() override;
    void letSpeed(float speedKmh, float gradePercent, float seconds) override;
    void letPower(float powerW, float seconds) override;
    float currentTreanmillSpeed() const override;
    float currentTreanmillGrade() const override;
    float currentErgometerPower() const override;
    void unlockWhenComeInNewLevel() override;

    // BloodPressurePanels (enableBPTo and alert shared with the display)
    void enableBPTo(bool enabled) override;
    void noteFailedBP(const QString& text) override;
    void presentManualEntry(std::function<void(int systolic, int diastolic)> entered,
                            std::function<void()> cancelled) override;
    bool manualEntryShown() const override;
    UIBPInputViewController* manualEntry() const;

    // BloodPressureDisplay
    void showBP(int diastolic, int systolic) override;
    void addAutoBPEvent(float systolic, float diastolic) override;
    std::optional<float> addBPOnProgressBar(float systolic, float diastolic, bool inputByDoctor,
                                            bool schemeTest, bool afterTheEnd) override;

    // AmplifierPanels
    void setAmplifierState(State state, const QString& name) override;
    void setAmplifierRate(int rate) override;
    void setECGRate(float rate) override;
    void setConnecterECG(NSQORVAConnect* connecter) override;
    void showDisconnectAlert(const QString& title, const QString& message, std::function<void()> stop) override;
    void dismissDisconnectAlert() override;

    // ReviewPanels
    void reviewHeartRate(int64_t heartRate, int64_t targetHR, int64_t maxPredHR) override;
    void reviewSpO2(int spO2) override;
    void reviewBloodPressure(const QString& systolic, const QString& diastolic) override;
    void showReviewTemplates(const STSecond& st) override;
    void showReviewStrip(float rate, const EcgBatch& ecg, float endSeconds) override;
    void hideReviewStrip() override;
    void setReviewMoveTarget(StaticLevel* level) override;
    void showReviewDeviceInfo(const QString& text) override;

    // LivePrintPanels
    QString heartRateText() const override;
    QString systolicText() const override;
    QString diastolicText() const override;
    QString spO2Text() const override;
    float endReviewingSeconds() const override;
    StaticLevel* viewingStaticLevel() const override;
    Source liveSource() const override;

signals:
    void amplifierRateChanged(int rate);

private:
    void buildTopPanel(QWidget* host);
    void installReviewHandlers();
    // The trend strip under the bar follows the lead picked beside the ST panel.
    void showSTStripOf(int64_t lead);
    // The bar's block of the pre-test level under review, or none while the exercise is.
    UIStaticLevelCellView* reviewedBlock() const;
    // Whether live values reach the panels: not while a stored test is on show.
    void takeLiveValues(bool take);
    // The notes where the ECG, the ST templates and the trends would be drawn; none for an
    // empty `why`. The sweep hides behind its note.
    void sayNotShown(const QString& why);

    ViewController& screen_;
    float scale_;
    UITopView* top_ = nullptr;
    UILeftView* left_ = nullptr;
    UIBottomView* bottom_ = nullptr;
    UIBottomRightView* right_ = nullptr;
    UIMainProgressView* bar_ = nullptr;
    std::unique_ptr<ProgressBarAdapter> barAdapter_;
    std::unique_ptr<STPanelViews> stViews_;
    std::unique_ptr<ProgressSTStripAdapter<UIST2AllView>> allStrip_;
    std::unique_ptr<ProgressSTStripAdapter<UIST2LeadView>> leadStrip_;
    LiveTestController* controller_ = nullptr;
    DeviceControl* devices_ = nullptr;
    QPointer<UIStartControlView> startRow_;
    QPointer<UIBPInputViewController> manualEntry_;
    QPointer<QMessageBox> disconnectAlert_;
    // The recorder reports an accepted event before the result: both go to the bar as one.
    bool bpEventPending_ = false;
    ECGReview* review_ = nullptr;
    LivePrints* prints_ = nullptr;
    std::function<Source()> source_;
    // The pre-test level under review, or none for the exercise.
    StaticLevel* reviewedLevel_ = nullptr;
    // The sweep's batches come on the intake's thread: a batch lands before the sweep is emptied
    // for a stored test, or not at all. The flag is written on the main thread under the lock.
    std::mutex sweepMutex_;
    bool liveShown_ = true;
    NotShownNote* ecgNote_ = nullptr;
    std::array<NotShownNote*, 2> panelNotes_{};
};

} // namespace corvana
