#include "app/control/LiveTestController.h"

#include "acquisition/sim/zkECGDemo.h"
#include "app/control/ControlLog.h"
#include "app/control/DeviceControl.h"
#include "app/control/LiveTestPanels.h"
#include "app/control/LiveTestSettings.h"
#include "app/control/MainLog.h"
#include "app/control/TestStartPanels.h"
#include "app/control/zkStressTestSoundObject.h"
#include "app/records/NSStressTestDataManager.h"
#include "app/records/Patient.h"
#include "app/records/StaticLevel.h"
#include "app/records/StressTest.h"

#include <QTimer>

#include <cmath>

namespace corvana {

LiveTestController::LiveTestController(const Parts& parts, QObject* parent)
    : QObject(parent)
    , parts_(parts)
    , state_(static_cast<MainScreenPanels&>(*this))
    , st_(library_)
    , errorLog_(parts.errorLogPath)
    , phases_(state_, parts.collector, parts.recording, static_cast<PretestPhasePanels&>(*this))
    , starter_(state_, phases_, static_cast<PretestPhasePanels&>(*this), parts.startPanels, parts.targets)
    , intake_({state_, parts.collector, parts.recording, phases_.limits(), st_, parts.buffer, errorLog_,
               parts.settings, parts.panels})
    , demo_(parts.demoECG, parts.demoBP, parts.settings)
    , run_({state_, parts.collector, parts.recording, st_, parts.buffer, parts.devices, demo_, parts.settings,
            parts.panels})
    , completion_({state_, parts.recording, run_, demo_, parts.panels})
    , retest_(state_, parts.recording, library_, [this](const QString& text) { alert(text); })
{
    connect(&run_, &TestRun::completed, this, &LiveTestController::completedStressTest);
    deviceCheckRetry_.setSingleShot(true);
    deviceCheckRetry_.setInterval(kDeviceCheckRetryMs);
    connect(&deviceCheckRetry_, &QTimer::timeout, this, [this] { newSchemePreWithPatient(waitingPatient_); });
    connect(&intake_, &ECGIntake::receivedOnMainThread, this, [this](const QString& warning) { alert(warning); });
    // The library's heart rate changes on the intake's thread; the screen shows it on the main one.
    st_.setHeartRateChanged([this](int64_t heartRate) {
        intake_.showHeartRate(heartRate, parts_.settings.openDemo());
    });
    st_.setNoiseChanged([this](bool noisy) { intake_.showNoisyECG(noisy); });
}

LiveTestController::~LiveTestController()
{
    // The simulated source must not call into the intake once it is gone: handing it no
    // handlers waits for its feeding thread to leave the old ones.
    parts_.demoECG.startECGDemoHandler({}, {});
    parts_.demoECG.stop();
}

void LiveTestController::newSchemePreWithPatient(Patient* patient)
{
    state_.systemInitOrHomeState();
    MainLog::shared().logWith(QStringLiteral("new scheme pre for patient."));
    if (parts_.settings.openDemo()) {
        startDemoSingle();
        newSchemeWithPatient(patient);
        return;
    }
    // Only the latest patient waits for the device check.
    deviceCheckRetry_.stop();
    if (!parts_.startPanels.deviceCheckCanShow()) {
        qCInfo(lcControl) << "rootVC not ViewController, waiting 0.2 second.";
        waitingPatient_ = patient;
        deviceCheckRetry_.start();
        return;
    }
    qCInfo(lcControl) << "Device checking view showed.";
    parts_.startPanels.showDeviceCheck(patient);
    MainLog::shared().logWith(QStringLiteral("show device check view."));
}

void LiveTestController::startDemoSingle()
{
    DemoSources::Handlers handlers;
    handlers.heartRate = [this](int64_t heartRate) { intake_.showHeartRate(heartRate, false); };
    handlers.spO2 = [this](float fraction) {
        QMetaObject::invokeMethod(this, [this, fraction] { run_.setSpO2(int(std::lround(fraction * 100.0f))); },
                                  Qt::QueuedConnection);
    };
    demo_.startDemoSingle(intake_, st_, handlers);
}

void LiveTestController::newSchemeWithPatient(Patient* patient)
{
    state_.setPhaseState(MainScreenState::kHome);
    run_.startDevicesCollection(false, true);
    starter_.newSchemeWithPatient(patient);
}

StressTest* LiveTestController::staticStartWithPatient(Patient* patient, const StressTestCreator::Protocol& protocol,
                                                       const StressTestCreator::Recording& recording,
                                                       const StressTestCreator::Ramp& ramp)
{
    return started(starter_.staticStartWithPatient(patient, protocol, recording, ramp));
}

StressTest* LiveTestController::rampAnswered(Patient* patient, const StressTestCreator::Protocol& protocol,
                                             const StressTestCreator::Recording& recording, QSettings& defaults,
                                             float power, int minutes)
{
    return started(starter_.rampAnswered(patient, protocol, recording, defaults, power, minutes));
}

StressTest* LiveTestController::started(StressTest* test)
{
    if (test)
        bind(test);
    return test;
}

void LiveTestController::bind(StressTest* test)
{
    currentTest_ = test;
    run_.setTest(test);
    if (test)
        intake_.setTestInfo(test->ecg_device_info(), test->targetHR(), test->predMaxHR());
    else
        intake_.clearTestInfo();
}

void LiveTestController::staticCompletedWithPosture(const QString& posture)
{
    if (currentTest_ && state_.currentState() == MainScreenState::kResting)
        phases_.staticCompletedWithPosture(currentTest_, posture);
}

bool LiveTestController::breathPressed()
{
    return phaseButtonPressed(MainScreenState::kDeepBreathing, &PretestPhases::deepbreathingStart,
                              &PretestPhases::deepbreathingCompleted);
}

bool LiveTestController::warmUpPressed()
{
    return phaseButtonPressed(MainScreenState::kWarmUp, &PretestPhases::warmupStart, &PretestPhases::warmupCompleted);
}

bool LiveTestController::phaseButtonPressed(int64_t recording, PhaseStep start, PhaseStep complete)
{
    // A phase starts on files of its own only once the last one's are kept.
    if (!currentTest_ || state_.currentState() == MainScreenState::kSaving)
        return false;
    const bool completing = state_.currentState() == recording;
    (phases_.*(completing ? complete : start))(currentTest_);
    return completing;
}

void LiveTestController::runningStart()
{
    if (currentTest_ && state_.currentState() == MainScreenState::kPhaseFinished)
        run_.runningStart();
}

void LiveTestController::completedStressTest()
{
    if (!currentTest_ || state_.currentState() != MainScreenState::kExercise)
        return;
    completion_.completedStressTest(currentTest_);
}

bool LiveTestController::showExistStressTest(StressTest* test)
{
    if (!completion_.showExistStressTest(test))
        return false;
    bind(test);
    return true;
}

bool LiveTestController::openStressTestWithURI(const QString& uri)
{
    StressTest* test = completion_.openStressTestWithURI(uri);
    if (test)
        bind(test);
    return test != nullptr;
}

StressTest* LiveTestController::retest(StressTest* old)
{
    return retest_.retest(old);
}

void LiveTestController::makeStaticSTAnalisys(StaticLevel* level)
{
    if (currentTest_)
        st_.makeStaticSTAnalisys(currentTest_, level);
}

void LiveTestController::applyControls(const MainScreenControls& controls)
{
    parts_.mainPanels.applyControls(controls);
}

void LiveTestController::stopTimersAndDevice()
{
    run_.stopRecordTimer();
    run_.cancelExistTimers();
    parts_.devices.cancelBPTimeout();
    parts_.devices.stopDevice();
    parts_.mainPanels.stopTimersAndDevice();
}

void LiveTestController::abandonTest()
{
    run_.stopDevicesCollection(true);
    parts_.demoECG.stressECG_pause();
    // Nothing may be written into the folder of a test that no longer exists.
    parts_.recording.reStart();
    parts_.recording.setCurrentStressTest(nullptr);
    if (currentTest_)
        Patient::removeStressTest(currentTest_);
    bind(nullptr);
    parts_.mainPanels.abandonTest();
}

void LiveTestController::completeTest()
{
    completedStressTest();
}

void LiveTestController::removeStartRow()
{
    parts_.mainPanels.removeStartRow();
}

void LiveTestController::showHome()
{
    bind(nullptr);
    parts_.mainPanels.showHome();
}

void LiveTestController::enableBPEntry(bool on)
{
    parts_.panels.enableBPEntry(on);
}

void LiveTestController::pauseCollection()
{
    run_.stopDevicesCollection(false);
    run_.cancelExistTimers();
}

void LiveTestController::resumeCollection(bool intoExercise)
{
    run_.startDevicesCollection(intoExercise, false);
}

void LiveTestController::showStaticConfirm(StaticLevel* level)
{
    parts_.panels.showStaticConfirm(level);
}

void LiveTestController::startRecordTimer()
{
    run_.startRecordTimer();
}

void LiveTestController::stopRecordTimer()
{
    run_.stopRecordTimer();
}

void LiveTestController::armLevelTimers(StaticLevel* level)
{
    run_.armLevelTimers(*level);
}

void LiveTestController::commandWarmUpLoad(const StaticLevel& level, bool treadmill)
{
    run_.commandWarmUpLoad(level, treadmill);
}

void LiveTestController::alert(const QString& text)
{
    parts_.panels.alert(text);
}

} // namespace corvana
