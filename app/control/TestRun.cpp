/*
 * Runs the exercise of a test: a one-second clock records the measurements, looks for events and
 * moves the stages on, while a second set of timers asks for blood pressure and prints.
 * runningStart sets all of it going; after that recordDueSeconds drives recordExtInformation,
 * which hands on to checkEvents and advanceStageClock. A new stage commands its load and replaces
 * the timers of the one before. When the last second is done, completed is emitted from inside the
 * record step, so the code around it must bear being stopped by its own call. The load and the
 * timings come from the stage or pre-test level in hand.
 */
#include "app/control/TestRun.h"

#include "acquisition/sim/zkECGDemo.h"
#include "app/control/ControlLog.h"
#include "app/control/DemoSources.h"
#include "app/control/LiveSTAnalysis.h"
#include "app/control/LiveTestPanels.h"
#include "app/control/LiveTestSettings.h"
#include "app/control/MainScreenState.h"
#include "app/control/StressECGSwapCollection.h"
#include "app/control/zkECGBuffer.h"
#include "app/control/zkStressTestSoundObject.h"
#include "app/records/NSStressTestDataManager.h"
#include "app/records/StaticLevel.h"
#include "app/records/StaticSTResult.h"
#include "app/records/StoreReserve.h"
#include "app/records/StressTest.h"
#include "app/records/StressTestLevel.h"
#include "ecgtools/util/Tolvane.h"

#include <QMetaObject>
#include <QThread>
#include <QTimer>

#include <cmath>

namespace corvana {

namespace {

// Also the divisor that turns elapsed time into record steps, so each step stands for one second
// of the recording.
constexpr int kRecordIntervalMs = 1000;
// A tick may come a little before its second is over; it still records that second.
constexpr int kEarlyTickMs = 250;
constexpr std::size_t kShortestTemplate = 300;
constexpr int kRunningPhase = 3;

bool treadmillTest(const StressTest& test)
{
    // Decides which load is commanded: speed and grade for type 1, power for every other type.
    return test.deviceType() == 1;
}

template <typename T, std::size_t N>
std::vector<T> toVector(const std::array<T, N>& values)
{
    return {values.begin(), values.end()};
}

} // namespace

TestRun::TestRun(const Parts& parts, QObject* parent)
    : QObject(parent)
    , parts_(parts)
{
}

TestRun::~TestRun() = default;

void TestRun::runningStart()
{
    StressTest* test = test_;
    // False leaves the amplifier running across the change of phase; startDevicesCollection below
    // is likewise told not to start it again.
    stopDevicesCollection(false);
    // A pre-test phase that never ran has no rate and keeps no time.
    for (StaticLevel* level : {test->deepbreathing(), test->warmup()})
        if (level && level->rate() == 0.0f)
            level->duration = 0.0f;
    parts_.collector.clean();
    parts_.recording.reStart();
    copyEventSettings();
    parts_.panels.enterExercise(test);

    // Null for a test without stages: no load is commanded then and no timers are armed, but the
    // record clock still starts.
    StressTestLevel* first = test->firstRunningLevel();
    if (first) {
        first->setState(StressTestLevel::kRunning);
        commandLoad(*first);
        parts_.demo.followStage(*first);
    }
    parts_.recording.reStart();
    parts_.recording.setCurrentStressTest(test);
    // Before anything of the exercise is saved: the disk may fill up from here on.
    if (!StoreReserve::keepFor(*test, parts_.recording.reachedFolder()))
        Tolvane::alertWith(StoreReserve::noRoomText());
    // On record at once: should the program stop before the completion, the next start finds the
    // exercise waiting and completes the test from its recording.
    test->setWait(TestWait::kExercise);
    test->save();
    startDevicesCollection(true, false);
    // Must come before startRecordTimer, which records its first second at once:
    // recordExtInformation reads this state to decide whether events and the stage clock apply.
    parts_.state.setPhaseState(MainScreenState::kExercise);
    startRecordTimer();
    // The record step may already have completed a test without stages.
    if (parts_.state.currentState() != MainScreenState::kExercise)
        return;
    parts_.state.systemRunButtonPressedState();
    // Drops what the pre-test phases still had armed, so that their blood pressure requests do not
    // mix with those of the first stage.
    cancelExistTimers();
    if (first)
        armTimings(timingsOf(*first));
}

void TestRun::copyEventSettings()
{
    StressTest* test = test_;
    // The test keeps the thresholds in force at its start; checkEvents itself asks the settings,
    // not these copies.
    const EventThresholds t = parts_.settings.eventThresholds();
    test->letStressTestEvent_Available_Leads(QList<bool>(t.enableLead.begin(), t.enableLead.end()));
    test->event_STElevation = t.stElevation;
    test->event_STDepression = t.stDepression;
    test->event_STDuration = float(t.stDuration);
    test->event_DeltaSTElevation = t.deltaSTElevation;
    test->event_DeltaSTDepression = t.deltaSTDepression;
    test->event_BP_Sys = float(t.bpSys);
    test->evnet_BP_Dia = float(t.bpDia);
    test->event_SpO2_Value = t.spo2Value;
    test->event_SpO2_Duration = t.spo2Duration;
    // An episode of the previous test must not end in this one.
    parts_.settings.resetDeciders();
}

bool TestRun::readST(STSecond& out)
{
    const std::shared_ptr<Orvale> object = parts_.st.object();
    if (!object)
        return false;
    const int64_t heartRate = parts_.st.currentHR();
    // The distance after J depends on the heart rate, and a rate equal to the threshold counts as
    // below it: with a threshold of 100, a rate of 100 takes the first value and 101 the second.
    const float jms = parts_.settings.thresholdST() >= float(heartRate) ? parts_.settings.lessThanThreshold()
                                                                         : parts_.settings.moreThanThreshold();
    object->setPostJmsWithPostJms(int16_t(jms));

    // Templates that are missing or too short are only logged. The second still counts as
    // measured, and the ST values are read as usual.
    const Orvale::Templates templates = object->getTempl();
    if (templates.empty() || templates.front().size() < kShortestTemplate)
        qCInfo(lcControl) << "debug ST result failed.";
    for (std::size_t lead = 0; lead < out.templates.size() && lead < templates.size(); ++lead)
        out.templates[lead] = templates[lead];
    // In order Z, J and the point after J; a position not delivered becomes 0.
    const std::vector<int16_t> positions = object->getPos();
    out.posZ = positions.size() > 0 ? positions[0] : 0;
    out.posJ = positions.size() > 1 ? positions[1] : 0;
    out.posJms = positions.size() > 2 ? positions[2] : 0;
    if (positions.size() > 3 && positions[3] < 0)
        qCInfo(lcControl) << "warning.";
    const std::vector<int16_t> uvs = object->getSTuv();
    const std::vector<float> slopes = object->getSTslope();
    const std::optional<std::array<float, 12>> rates = parts_.settings.testerSTRates();
    for (std::size_t lead = 0; lead < STSecond::kLeads; ++lead) {
        const float uv = lead < uvs.size() ? float(uvs[lead]) : 0.0f;
        // The factors apply lead by lead when the settings give any. The conversion cuts towards
        // zero: 105 times 0.5 is stored as 52.
        out.STuv[lead] = int16_t(rates ? uv * (*rates)[lead] : uv);
        out.STslope[lead] = lead < slopes.size() ? slopes[lead] : 0.0f;
    }
    return true;
}

// One call is one second: heart rate, SpO2, device values and ST each get one entry, measured or
// not, so the series stay equally long. They are written before the stage clock moves, since that
// may end the test and the last second must be in the recording by then.
void TestRun::recordExtInformation()
{
    STSecond st;
    const bool measured = readST(st);
    const int64_t heartRate = parts_.st.currentHR();
    const int spo2 = spO2_;
    const bool exercising = parts_.state.currentState() == MainScreenState::kExercise;
    if (exercising)
        parts_.panels.appendProgressPoint(heartRate, spo2, st.STuv, parts_.devices.currentValues());
    if (parts_.panels.showingRecordingECGView())
        parts_.panels.showCurrentTemplates(st);

    parts_.recording.appendHR(heartRate);
    parts_.recording.appendSpO2(spo2);
    const DeviceControl::Values device = parts_.devices.currentValues();
    parts_.recording.appendTreanmillSpeed(device.treadmillSpeed, device.treadmillGrade, device.ergometerPower,
                                          device.ergometerRPM);
    // Without a measurement the second's ST record holds no templates and no values.
    std::vector<std::vector<int16_t>> templates;
    // Stay empty without a measurement, although st itself holds zeros; zeros written here would
    // read as a measured flat ST.
    std::vector<int16_t> uvs;
    std::vector<float> slopes;
    if (measured) {
        templates.assign(st.templates.begin(), st.templates.end());
        uvs = toVector(st.STuv);
        slopes = toVector(st.STslope);
    }
    parts_.buffer.writeSTtemplates(templates, uvs, slopes, st.posZ, st.posJ, st.posJms);
    parts_.recording.appendSTtemplates(templates, uvs, slopes, st.posZ, st.posJ, st.posJms);
    if (!exercising || !test_)
        return;
    checkEvents(st.STuv, measured);
    advanceStageClock();
}

void TestRun::checkEvents(const std::array<int16_t, 12>& st, bool measured)
{
    // Without a measurement there is no ST to raise or end an episode with.
    if (measured) {
        LeadSTValues current{};
        // Zeros unless the resting ECG has an ST result, so without one the present values are
        // compared with 0.
        LeadSTValues resting{};
        std::copy(st.begin(), st.end(), current.begin());
        if (StaticSTResult* reference = test_->staticECG() ? test_->staticECG()->stresult() : nullptr) {
            const QList<int16_t> uvs = reference->stUvs();
            for (qsizetype lead = 0; lead < uvs.size() && lead < qsizetype(resting.size()); ++lead)
                resting[std::size_t(lead)] = uvs[lead];
        }
        const unsigned code = parts_.settings.isAvailableSTEvent(current, resting);
        // Codes 1 to 3 raise an event and name its reason, 7 ends the running episode; other codes
        // do nothing.
        if (code >= 1 && code <= 3) {
            zkStressTestSoundObject::shared().autoEvent();
            parts_.panels.addAutoSTEvent(parts_.settings.STEventReason(code),
                                         float(parts_.settings.eventThresholds().stDuration));
        } else if (code == 7) {
            parts_.panels.stopSTEvent();
        }
    }
    // Checked without an ST measurement too. The decider takes a fraction, the panel the
    // percentage: 94 is passed as 0.94 here and as 94 below.
    if (parts_.settings.isAvailableSpO2Event(float(spO2_) / 100.0f)) {
        zkStressTestSoundObject::shared().autoEvent();
        parts_.panels.addAutoSpO2Event(float(spO2_));
    }
}

void TestRun::advanceStageClock()
{
    bool refresh = false;
    bool newStage = false;
    const bool done =
        test_->isCompletedAfterAppendHR(parts_.st.currentHR(), !parts_.panels.progressFrozen(), refresh, newStage);
    // Where the store cannot save them (a full disk), the recording still holds the stage changes.
    parts_.recording.markStages(*test_);
    // Only a stage that exists gets a load: past the last one there is nothing to command.
    if (newStage && test_->currentLevel()) {
        // The timers of the old stage are cancelled before the new ones are armed:
        // createTimersForCurrentLevel only adds, and both sets would run side by side.
        commandLoad(*test_->currentLevel());
        cancelExistTimers();
        createTimersForCurrentLevel();
    }
    // Comes last because a directly connected slot runs within the emit and may stop the timers
    // and complete the test. Levels are redrawn only while the test goes on.
    if (done)
        emit completed();
    else if (refresh)
        parts_.panels.redrawLevels();
}

void TestRun::startRecordTimer()
{
    stopRecordTimer();
    recordTimer_ = std::make_unique<QTimer>();
    recordTimer_->setTimerType(Qt::PreciseTimer);
    recordTimer_->setInterval(kRecordIntervalMs);
    connect(recordTimer_.get(), &QTimer::timeout, this, &TestRun::recordDueSeconds);
    // Clock and count start together; recordDueSeconds compares the two, and resetting only one
    // would skip seconds or record them twice.
    recordClock_.start();
    recordedSteps_ = 0;
    recordTimer_->start();
    // The first second is recorded at once rather than after one interval: with 0 ms elapsed, one
    // step is due.
    recordDueSeconds();
}

// The amplifier writes the ECG off the main thread whatever the main thread is doing; a tick that
// comes late (a busy screen, a loaded machine) records every second that passed meanwhile, so the
// heart rates, device values and stages keep the ECG's clock.
void TestRun::recordDueSeconds()
{
    const QTimer* timer = recordTimer_.get();
    // With the early allowance, a tick at 990 ms gives 1240 / 1000 + 1 = 2 steps due. A tick at
    // 3400 ms gives 4, so with 2 recorded it catches up on two.
    const int64_t due = (recordClock_.elapsed() + kEarlyTickMs) / kRecordIntervalMs + 1;
    if (due - recordedSteps_ > 1)
        qCInfo(lcControl) << "Record step" << due - recordedSteps_ - 1 << "s late; recording the seconds passed.";
    // A step may end the phase, which stops this timer: no second is recorded after that.
    while (recordedSteps_ < due && timer && recordTimer_.get() == timer) {
        // Counted before the step runs: should the step let events through and the timer fire
        // again, the same second is not recorded twice.
        ++recordedSteps_;
        recordExtInformation();
    }
}

void TestRun::stopRecordTimer()
{
    // May be called with no timer running; startRecordTimer relies on that for its first start.
    if (!recordTimer_)
        return;
    recordTimer_->stop();
    // The record step itself may complete the test from the timer's own firing.
    recordTimer_.release()->deleteLater();
}

bool TestRun::recordTimerActive() const
{
    return recordTimer_ && recordTimer_->isActive();
}

void TestRun::cancelExistTimers()
{
    for (std::unique_ptr<QTimer>& timer : timers_) {
        timer->stop();
        // A timer may be cancelling from its own firing.
        timer.release()->deleteLater();
    }
    // The loop leaves empty pointers behind, and the next cancel would call stop through them.
    timers_.clear();
}

TestRun::Timings TestRun::timingsOf(const StressTestLevel& stage)
{
    return {stage.firstBPSecond(), stage.cycleBPSecond(), float(stage.printAutoActionAtSecond()),
            float(stage.printAUtoIntervalSecond())};
}

TestRun::Timings TestRun::timingsOf(const StaticLevel& level)
{
    return {float(level.BPRequestActionAtSecond()), float(level.BPRequestIntervalSecond()),
            float(level.printAutoActionAtSecond()), float(level.printAUtoIntervalSecond())};
}

void TestRun::createTimersForCurrentLevel()
{
    // Cancels nothing itself; a caller with timers still armed has to call cancelExistTimers
    // first.
    if (test_ && test_->currentLevel()) {
        armTimings(timingsOf(*test_->currentLevel()));
        // A jump from the progress bar ends here: the demo patient takes the new load at once.
        parts_.demo.followStage(*test_->currentLevel());
    }
}

void TestRun::armLevelTimers(const StaticLevel& level)
{
    cancelExistTimers();
    armTimings(timingsOf(level));
}

QTimer* TestRun::addTimer(float seconds, bool repeating)
{
    auto timer = std::make_unique<QTimer>();
    timer->setSingleShot(!repeating);
    // Seconds to whole milliseconds: 2.5 becomes 2500.
    timer->setInterval(int(std::lround(seconds * 1000.0f)));
    // The list owns the timer. The caller connects and starts it, and may use the pointer until
    // cancelExistTimers.
    QTimer* added = timer.get();
    timers_.push_back(std::move(timer));
    return added;
}

void TestRun::armTimings(const Timings& timings)
{
    // 0 means no request at all, the repeating ones included, since the first request starts the
    // cycle. With a first at 60 s and a cycle of 180 s, requests come at 60, 240 and 420 s.
    if (timings.firstBP > 0.0f) {
        QTimer* timer = addTimer(timings.firstBP, false);
        // The timings are captured by value because the reference is gone when the timer fires;
        // the pointer handed on is to the captured copy.
        connect(timer, &QTimer::timeout, this, [this, timings] { autoRequestBP(&timings); });
        timer->start();
    }
    if (timings.firstPrint > 0.0f) {
        QTimer* timer = addTimer(timings.firstPrint, false);
        connect(timer, &QTimer::timeout, this, [this, timings] { autoRequestPrint(&timings); });
        timer->start();
    }
}

void TestRun::autoRequestBP(const Timings* first)
{
    // Only the first request brings timings and starts the cycle; the repeating timer passes null,
    // or each firing would add another timer.
    if (first && first->cycleBP > 0.0f) {
        QTimer* timer = addTimer(first->cycleBP, true);
        connect(timer, &QTimer::timeout, this, [this] { autoRequestBP(nullptr); });
        timer->start();
    }
    parts_.devices.requestBP();
}

void TestRun::autoRequestPrint(const Timings* first)
{
    // Asked at each firing. Off at the first one, the cycle is never started, and switching
    // printing on later has no effect until timers are armed again; off at a repeat, only that
    // print is skipped.
    if (!parts_.settings.printRealTimeECG())
        return;
    if (first && first->cyclePrint > 0.0f) {
        QTimer* timer = addTimer(first->cyclePrint, true);
        connect(timer, &QTimer::timeout, this, [this] { autoRequestPrint(nullptr); });
        timer->start();
    }
    parts_.panels.livePrint();
}

void TestRun::commandLoad(const StressTestLevel& stage)
{
    if (treadmillTest(*test_))
        parts_.devices.letSpeed(stage.targetSpeed(), stage.targetGrade(), stage.targetDuration());
    else
        parts_.devices.letPower(stage.targetPower(), stage.targetDuration());
}

void TestRun::commandWarmUpLoad(const StaticLevel& level, bool treadmill)
{
    // The device kind comes from the caller here, not from the test, and the load is sent with a
    // duration of 0.
    if (treadmill)
        parts_.devices.letSpeed(level.targetSpeed(), level.targetGrade(), 0.0f);
    else
        parts_.devices.letPower(level.targetPower(), 0.0f);
}

void TestRun::setSpO2(int percent)
{
    spO2_ = percent;
    parts_.panels.showSpO2(percent);
}

void TestRun::startDevicesCollection(bool stressStage, bool includeRealDevice)
{
    const bool demo = parts_.settings.openDemo();
    if (stressStage) {
        parts_.demo.ecg().stressECG_continue();
        if (demo) {
            parts_.demo.spO2().collect_start();
        } else {
            parts_.devices.startDevice();
            // The reading may arrive on another thread; it is then queued to this object's thread,
            // so spO2_ is not written while a record step reads it.
            parts_.devices.startSpO2([this](float percent) {
                QMetaObject::invokeMethod(this, [this, percent] { setSpO2(int(std::lround(percent))); },
                                          Qt::AutoConnection);
            });
        }
        parts_.panels.enableAddEvent(true);
    } else {
        parts_.demo.rest();
        if (demo) {
            parts_.demo.ecg().staticECG_continue();
            parts_.demo.spO2().collect_start();
        }
        parts_.panels.enableAddEvent(false);
    }
    parts_.panels.resetRealtimeView();
    parts_.buffer.cleanECGs();
    // The amplifier is started apart from the other devices, so a change of phase can restart them
    // without interrupting it.
    if (includeRealDevice)
        parts_.devices.startAmplifier();
}

void TestRun::stopDevicesCollection(bool includeRealDevice)
{
    // Paused whatever the demo setting says now, so a change of it during the phase leaves no
    // simulated source running.
    parts_.demo.ecg().staticECG_pause();
    parts_.demo.spO2().collect_stop();
    parts_.demo.ecg().stressECG_pause();
    if (!includeRealDevice)
        return;
    parts_.devices.stopAmplifier();
    parts_.devices.stopDevice();
    parts_.devices.stopSpO2();
}

} // namespace corvana
