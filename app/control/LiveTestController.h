#pragma once

#include "app/control/DemoSources.h"
#include "app/control/ECGErrorLog.h"
#include "app/control/ECGIntake.h"
#include "app/control/LiveSTAnalysis.h"
#include "app/control/LiveSTLibrary.h"
#include "app/control/MainScreenPanels.h"
#include "app/control/MainScreenState.h"
#include "app/control/PretestPhasePanels.h"
#include "app/control/PretestPhases.h"
#include "app/control/StressRetest.h"
#include "app/control/StressTestStarter.h"
#include "app/control/TestCompletion.h"
#include "app/control/TestRun.h"

#include <QObject>
#include <QTimer>

namespace corvana {

class DeviceControl;
class HeartRateTargets;
class LiveTestPanels;
class LiveTestSettings;
class NSStressTestDataManager;
class StressECGSwapCollection;
class TestStartPanels;
class zkECGBuffer;
class zkBPDemo;
class zkECGDemo;

// The main screen's test, from a chosen patient through the pre-test phases, the exercise and
// recovery to the review, without a widget: the screen implements the panel interfaces and
// hands the button presses and the amplifier's callbacks here.
//
// Threads: main thread, except the intake (intake()), which the sources call on their threads.
class LiveTestController : public QObject, private MainScreenPanels, private PretestPhasePanels
{
    Q_OBJECT

public:
    static constexpr int kDeviceCheckRetryMs = 200;

    struct Parts
    {
        MainScreenPanels& mainPanels;
        TestStartPanels& startPanels;
        LiveTestPanels& panels;
        DeviceControl& devices;
        LiveTestSettings& settings;
        StressECGSwapCollection& collector;
        NSStressTestDataManager& recording;
        zkECGBuffer& buffer;
        zkECGDemo& demoECG;
        zkBPDemo& demoBP;
        const HeartRateTargets& targets;
        QString errorLogPath;
    };

    explicit LiveTestController(const Parts& parts, QObject* parent = nullptr);
    ~LiveTestController() override;

    MainScreenState& state() { return state_; }
    PretestPhases& phases() { return phases_; }
    ECGIntake& intake() { return intake_; }
    TestRun& run() { return run_; }
    LiveSTAnalysis& st() { return st_; }
    DemoSources& demo() { return demo_; }
    StressTest* currentTest() const { return currentTest_; }

    // Home first; with the simulated signal the test is prepared at once, otherwise the device
    // check opens, waiting while another screen is on top.
    void newSchemePreWithPatient(Patient* patient);
    void newSchemeWithPatient(Patient* patient);
    StressTest* staticStartWithPatient(Patient* patient, const StressTestCreator::Protocol& protocol,
                                       const StressTestCreator::Recording& recording,
                                       const StressTestCreator::Ramp& ramp);
    // The ramp dialog's answer.
    StressTest* rampAnswered(Patient* patient, const StressTestCreator::Protocol& protocol,
                             const StressTestCreator::Recording& recording, QSettings& defaults, float power,
                             int minutes);
    void staticCompletedWithPosture(const QString& posture);
    // The start row's Breath and Warm Up: true when the press completed the phase.
    bool breathPressed();
    bool warmUpPressed();
    void runningStart();
    void completedStressTest();
    // False while a test records.
    bool showExistStressTest(StressTest* test);
    bool openStressTestWithURI(const QString& uri);
    // The history's "Re test": a new test analysed again from the stored one's recordings,
    // or none (refused while a test records or for a test that waits). The test on screen
    // stays bound; the screen asks whether to open the new one.
    StressTest* retest(StressTest* old);

    // The resting-ECG confirm screen's Continue, and after each later pre-test phase.
    void makeStaticSTAnalisys(StaticLevel* level) override;

private:
    // MainScreenPanels: the controller does its part of End and Home and passes each call on to
    // the screen (top panel, start row, labels), except completeTest(), which is its own.
    void applyControls(const MainScreenControls& controls) override;
    void stopTimersAndDevice() override;
    void abandonTest() override;
    void completeTest() override;
    void removeStartRow() override;
    void showHome() override;

    // PretestPhasePanels.
    void enableBPEntry(bool on) override;
    void pauseCollection() override;
    void resumeCollection(bool intoExercise) override;
    void showStaticConfirm(StaticLevel* level) override;
    void startRecordTimer() override;
    void stopRecordTimer() override;
    void armLevelTimers(StaticLevel* level) override;
    void commandWarmUpLoad(const StaticLevel& level, bool treadmill) override;
    void alert(const QString& text) override;

    using PhaseStep = void (PretestPhases::*)(StressTest*);
    // A phase button completes its phase while it records, else starts it.
    bool phaseButtonPressed(int64_t recording, PhaseStep start, PhaseStep complete);
    void startDemoSingle();
    void bind(StressTest* test);
    // A test made by Start: the controller takes it.
    StressTest* started(StressTest* test);

    Parts parts_;
    MainScreenState state_;
    LiveSTLibrary library_;
    LiveSTAnalysis st_;
    ECGErrorLog errorLog_;
    PretestPhases phases_;
    StressTestStarter starter_;
    ECGIntake intake_;
    DemoSources demo_;
    TestRun run_;
    TestCompletion completion_;
    StressRetest retest_;
    StressTest* currentTest_ = nullptr;
    QTimer deviceCheckRetry_;
    Patient* waitingPatient_ = nullptr;
};

} // namespace corvana
