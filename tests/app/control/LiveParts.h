#pragma once

#include "acquisition/sim/zkBPDemo.h"
#include "acquisition/sim/zkECGDemo.h"
#include "app/control/DeviceControl.h"
#include "app/control/LiveTestController.h"
#include "app/control/LiveTestPanels.h"
#include "app/control/LiveTestSettings.h"
#include "app/control/StressECGSwapCollection.h"
#include "app/control/zkCatalystWindowControl.h"
#include "app/control/zkECGBuffer.h"
#include "app/monitor/UIMainProgressView.h"
#include "app/records/NSStressTestDataManager.h"
#include "app/settings/EventDecider.h"
#include "ecgtools/util/EcgRecord.h"
#include "app/records/StaticLevel.h"
#include "tests/app/control/ScreenLog.h"
#include "tests/app/records/RecordsTestSupport.h"
#include "tests/support/QtApp.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

namespace corvana::test {

// The live screen as the running test drives it: what it was told, in order. The real-time
// view and the lead status come from the intake's threads.
class LiveScreenLog : public ScreenLog, public LiveTestPanels
{
public:
    void addRealtimeECG(const EcgBatch& batch) override { realtimeSamples += batch[kLeadI].size(); }
    void setECGRate(float rate) override { ecgRates.push_back(rate); }
    void setLeadStatus(const std::array<bool, 12>&) override { ++leadStatusReports; }
    void showDeviceInfo(const QString& text) override { deviceInfo = text; }
    void showHeartRate(int64_t heartRate, int64_t, int64_t) override { shownHR = heartRate; }
    void showNoisyECG(bool noisy) override { shownNoisy = noisy; }
    void deviceCheckHeartRate(int64_t) override { steps << QStringLiteral("device check HR"); }
    void deviceCheckLeads(const std::array<bool, 12>&) override { steps << QStringLiteral("device check leads"); }
    void viewingDuration(float seconds, StartButton button) override { viewed[button] = seconds; }
    void lessECGsFor(StartButton button) override { steps << QStringLiteral("less %1").arg(button); }
    void enoughECGsFor(StartButton button) override { enough[button] = true; }
    void enoughViewingFor(StartButton button) override { steps << QStringLiteral("viewing %1").arg(button); }
    void showSpO2(int percent) override { shownSpO2 = percent; }
    bool progressFrozen() const override { return frozen; }
    bool showingRecordingECGView() const override { return true; }
    void appendProgressPoint(int64_t heartRate, int spo2, const std::array<int16_t, 12>& st,
                             const DeviceControl::Values& device) override
    {
        ++progressPoints;
        if (bar)
            bar->appendHR(heartRate, spo2, std::vector<int16_t>(st.begin(), st.end()), device.treadmillSpeed,
                          device.treadmillGrade, device.ergometerPower, device.ergometerRPM);
    }
    void showCurrentTemplates(const STSecond&) override {}
    void addAutoSTEvent(const QString& note, float continuedSeconds) override
    {
        steps << QStringLiteral("ST event ") + note;
        stEventSeconds = continuedSeconds;
        if (bar)
            bar->addAutoSTEvent(note, continuedSeconds);
    }
    void stopSTEvent() override
    {
        steps << QStringLiteral("ST event stop");
        if (bar)
            bar->stopSTEvent();
    }
    void addAutoSpO2Event(float spo2) override
    {
        steps << QStringLiteral("SpO2 event");
        spO2EventValue = spo2;
        if (bar)
            bar->addAutoSpO2EventAction(spo2);
    }
    void redrawLevels() override {}
    void livePrint() override { steps << QStringLiteral("print"); }
    void enableAddEvent(bool) override {}
    void resetRealtimeView() override {}
    void enterExercise(StressTest* test) override
    {
        steps << QStringLiteral("exercise view");
        if (bar)
            bar->setCurrentStressTest(test);
    }
    void showStoredTest(StressTest*, const QString&) override { steps << QStringLiteral("stored view"); }
    void enableBPEntry(bool on) override { ScreenLog::enableBPEntry(on); }
    void showStaticConfirm(StaticLevel* level) override { ScreenLog::showStaticConfirm(level); }
    void alert(const QString& text) override { ScreenLog::alert(text); }
    void reloadUnitSettings() override { steps << QStringLiteral("units"); }
    void runningProtocolChangeTo(const QString& name) override { steps << QStringLiteral("protocol ") + name; }

    std::atomic<std::size_t> realtimeSamples{0};
    std::vector<float> ecgRates;
    std::atomic<int> leadStatusReports{0};
    QString deviceInfo;
    std::atomic<int64_t> shownHR{0};
    bool shownNoisy = false;
    std::map<int, float> viewed;
    std::map<int, bool> enough;
    int shownSpO2 = -1;
    bool frozen = false;
    int progressPoints = 0;
    float stEventSeconds = -1.0f;
    float spO2EventValue = -1.0f;
    // The program's own progress bar, when a test wants the events stamped as the live screen
    // stamps them: it gets every point and event the screen is told of.
    UIMainProgressView* bar = nullptr;
};

// The orders the device controller got, and the load it reports back.
class DeviceLog : public DeviceControl
{
public:
    void letSpeed(float speed, float grade, float seconds) override
    {
        loads << QStringLiteral("speed %1 %2 in %3").arg(speed).arg(grade).arg(seconds);
        if (reportsOrders)
            values = {speed, grade, -1.0f, -1.0f};
    }
    void letPower(float power, float seconds) override
    {
        loads << QStringLiteral("power %1 in %2").arg(power).arg(seconds);
        if (reportsOrders)
            values = {-1.0f, -1.0f, power, 60.0f};
    }
    void startDevice() override { orders << QStringLiteral("start device"); }
    void stopDevice() override { orders << QStringLiteral("stop device"); }
    void startSpO2(std::function<void(float)> handler) override { spO2 = std::move(handler); }
    void stopSpO2() override { spO2 = nullptr; }
    void requestBP() override { orders << QStringLiteral("BP"); }
    void cancelBPTimeout() override { orders << QStringLiteral("BP time-out dropped"); }
    void startAmplifier() override { orders << QStringLiteral("amplifier on"); }
    void stopAmplifier() override { orders << QStringLiteral("amplifier off"); }
    Values currentValues() const override { return values; }

    QStringList loads;
    QStringList orders;
    std::function<void(float)> spO2;
    Values values{5.4f, 12.0f, -1.0f, -1.0f};
    // A device that takes each load at once and reports it from then on.
    bool reportsOrders = false;
};

// The settings the live test reads, with the program's own event decider.
class LiveSettings : public LiveTestSettings
{
public:
    bool openDemo() const override { return demo; }
    QString demoName() const override { return QStringLiteral("Tum"); }
    float randomSpO2() const override { return spO2Fraction; }
    float thresholdST() const override { return 100.0f; }
    float lessThanThreshold() const override { return 80.0f; }
    float moreThanThreshold() const override { return 60.9f; }
    EventThresholds eventThresholds() const override { return thresholds; }
    unsigned isAvailableSTEvent(const LeadSTValues& current, const LeadSTValues& resting) override
    {
        return decider.isAvailableSTEvent(current, resting, thresholds);
    }
    QString STEventReason(unsigned result) const override { return decider.STEventReason(result); }
    bool isAvailableSpO2Event(float spo2) override { return decider.isAvailableSpO2Event(spo2, thresholds); }
    void resetDeciders() override
    {
        decider.reset();
        ++resets;
    }
    bool printRealTimeECG() const override { return print; }
    std::optional<std::array<float, 12>> testerSTRates() const override { return std::nullopt; }

    std::atomic<bool> demo{false};
    std::atomic<float> spO2Fraction{0.97f};
    bool print = false;
    int resets = 0;
    EventThresholds thresholds;
    EventDecider decider;
};

// One of the demo recordings, or one a test made, played batch by batch as the simulated
// source plays it.
class DemoRecording
{
public:
    explicit DemoRecording(EcgBatch samples)
        : samples_(std::move(samples))
    {
    }
    virtual ~DemoRecording() = default;

    explicit DemoRecording(const QString& file)
    {
        QFile in(QDir(zkECGDemo::demoBundlePath()).filePath(QStringLiteral("Tum/") + file));
        EXPECT_TRUE(in.open(QIODevice::ReadOnly)) << file.toStdString();
        const QByteArray bytes = in.readAll();
        samples_ = EcgRecord::decode(reinterpret_cast<const uint8_t*>(bytes.constData()), std::size_t(bytes.size()));
    }

    // The next `count` samples, from the start again at the end.
    virtual EcgBatch next(std::size_t count)
    {
        EcgBatch batch;
        for (std::size_t i = 0; i < count; ++i, position_ = (position_ + 1) % samples_[kLeadI].size())
            for (std::size_t lead = 0; lead < batch.size(); ++lead)
                batch[lead].push_back(samples_[lead][position_]);
        return batch;
    }

protected:
    EcgBatch samples_;

private:
    std::size_t position_ = 0;
};

// The controller with the screen, devices and settings it talks to, on its own collector,
// recording files and buffer, with a simulated source over the demo recordings.
struct LiveParts : public Records
{
    ~LiveParts() override
    {
        demoECG.stop();
        zkCatalystWindowControl::controlEnable(true);
    }

    static std::shared_ptr<ZKStressProtocolElement> row(int seconds, float load = 0.0f, int saving = 0)
    {
        auto made = std::make_shared<ZKStressProtocolElement>();
        made->second = seconds;
        made->saving = saving;
        made->kmh_or_w = load;
        return made;
    }

    // Pre-test rows of 20 s, two exercise stages of 10 s and one recovery stage of 10 s.
    static StressTestCreator::Protocol shortProtocol(bool withRecovery = true)
    {
        StressTestCreator::Protocol protocol;
        protocol.name = QStringLiteral("Short");
        protocol.loadKind = DeviceType::Ergometer;
        protocol.pretest = {row(40, 0, 20), row(40, 0, 20), row(40, 25, 20)};
        protocol.stress = {row(10, 50), row(10, 100)};
        if (withRecovery)
            protocol.defaultRecovery = {row(10, 25)};
        return protocol;
    }

    // Home to a stored resting level on the resting demo ECG: 25.6 s of resting ECG and the
    // confirm screen's reference.
    StressTest* toRestingStored(DemoRecording& source, const StressTestCreator::Protocol& protocol)
    {
        Patient* patient = readyPatient();
        controller.newSchemePreWithPatient(patient);
        controller.newSchemeWithPatient(patient);
        StressTestCreator::Recording from;
        from.deviceType = recordingDevice;
        from.ecgDeviceInfo = QStringLiteral("QORVA12345");
        StressTest* test = controller.staticStartWithPatient(patient, protocol, from, {});
        EXPECT_NE(test, nullptr);
        if (!test)
            return nullptr;
        feed(source, kRestingBatches, zkECGDemo::kBatchSamples);
        controller.staticCompletedWithPosture(QStringLiteral("Sit"));
        controller.makeStaticSTAnalisys(test->staticECG());
        EXPECT_EQ(controller.state().currentState(), MainScreenState::kPhaseFinished);
        return test;
    }

    // On to Run; the record step has run once, at Run.
    StressTest* toExercise(DemoRecording& source, const StressTestCreator::Protocol& protocol)
    {
        StressTest* test = toRestingStored(source, protocol);
        if (!test)
            return nullptr;
        controller.runningStart();
        EXPECT_EQ(controller.state().currentState(), MainScreenState::kExercise);
        return test;
    }

    // On to Run with one stage long enough for any test.
    StressTest* toLongExercise(DemoRecording& source)
    {
        StressTestCreator::Protocol protocol = shortProtocol();
        protocol.stress = {row(600, 50)};
        return toExercise(source, protocol);
    }

    // The same, the record then stepped by the test alone: a late record timer on a loaded
    // machine must not add a second of its own.
    StressTest* toSteppedExercise(DemoRecording& source)
    {
        StressTest* test = toLongExercise(source);
        controller.run().stopRecordTimer();
        return test;
    }

    // On to Run on `protocol`, its stage clock then stepped by the test alone.
    StressTest* toSteppedExercise(DemoRecording& source, const StressTestCreator::Protocol& protocol)
    {
        StressTest* test = toExercise(source, protocol);
        controller.run().stopRecordTimer();
        return test;
    }

    // Through the whole protocol to the review of the stored test, one second of ECG a record
    // step: the record timer, which would add the seconds that pass meanwhile, is off.
    StressTest* toReview(DemoRecording& source, const StressTestCreator::Protocol& protocol)
    {
        StressTest* test = toExercise(source, protocol);
        controller.run().stopRecordTimer();
        // The protocol's seconds, and a few more should the clock not end it.
        const int most = test ? int(test->runningDurationWithReal(false)) + 10 : 0;
        for (int second = 1; second < most && controller.state().currentState() == MainScreenState::kExercise;
             ++second)
            recordSecond(source);
        EXPECT_EQ(controller.state().currentState(), MainScreenState::kReview);
        return test;
    }

    // One more second of ECG in the simulated source's 80-sample batches, then the record step,
    // as the record timer would fire it.
    void recordSecond(DemoRecording& source)
    {
        exerciseSamples_ += kRate;
        const int batches = exerciseSamples_ / zkECGDemo::kBatchSamples - fedBatches_;
        feed(source, batches, zkECGDemo::kBatchSamples);
        fedBatches_ += batches;
        controller.run().recordExtInformation();
    }

    // The amplifier's thread: every batch enters the intake off the main thread.
    void feed(DemoRecording& source, int batches, int samples)
    {
        std::thread amplifier([&] {
            for (int i = 0; i < batches; ++i)
                controller.intake().appendECG(source.next(std::size_t(samples)), kRate, false);
        });
        amplifier.join();
        QCoreApplication::processEvents();
    }

    static constexpr int kRate = 500;
    // The exercise device the test is recorded from: 1 treadmill, 2 ergometer.
    int64_t recordingDevice = 2;
    // 25.6 s of resting ECG: past the 20 s minimum, short of the 40 s maximum.
    static constexpr int kRestingBatches = 160;
    static constexpr double kRestingSeconds = double(kRestingBatches * zkECGDemo::kBatchSamples) / kRate;
    int exerciseSamples_ = 0;
    int fedBatches_ = 0;

    LiveScreenLog screen;
    DeviceLog devices;
    LiveSettings settings;
    StressECGSwapCollection collector;
    NSStressTestDataManager recording;
    zkECGBuffer buffer;
    zkECGDemo demoECG{zkECGDemo::demoBundlePath()};
    zkBPDemo demoBP;
    AgeTargets targets;
    LiveTestController controller{{screen, screen, screen, devices, settings, collector, recording, buffer, demoECG,
                                   demoBP, targets, QDir(docs.path()).filePath(QStringLiteral("error_ECG.log"))}};
};

} // namespace corvana::test
