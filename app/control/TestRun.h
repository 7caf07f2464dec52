#pragma once

#include "app/control/DeviceControl.h"
#include "app/records/STSecond.h"

#include <QElapsedTimer>
#include <QObject>

#include <atomic>
#include <memory>
#include <vector>

class QTimer;

namespace corvana {

class DemoSources;
class LiveSTAnalysis;
class LiveTestPanels;
class LiveTestSettings;
class MainScreenState;
class NSStressTestDataManager;
class StaticLevel;
class StressECGSwapCollection;
class StressTest;
class StressTestLevel;
class zkECGBuffer;

// The exercise of a test and the one-second record step of every recording phase: Run, the
// stage clock with the load of each new stage, the blood-pressure and print timers of a phase
// or stage, and the start and stop of the sources and devices.
//
// Threads: main thread. The record step reads what the intake's threads wrote (the heart rate,
// the ST object) and never holds a lock they need for longer than one call.
class TestRun : public QObject
{
    Q_OBJECT

public:
    struct Parts
    {
        MainScreenState& state;
        StressECGSwapCollection& collector;
        NSStressTestDataManager& recording;
        LiveSTAnalysis& st;
        zkECGBuffer& buffer;
        DeviceControl& devices;
        DemoSources& demo;
        LiveTestSettings& settings;
        LiveTestPanels& panels;
    };

    // When the first blood-pressure request and print come after a phase or stage begins, and
    // how often they repeat; 0 for none.
    struct Timings
    {
        float firstBP = 0.0f;
        float cycleBP = 0.0f;
        float firstPrint = 0.0f;
        float cyclePrint = 0.0f;
    };

    explicit TestRun(const Parts& parts, QObject* parent = nullptr);
    ~TestRun() override;

    void setTest(StressTest* test) { test_ = test; }
    DeviceControl& devices() { return parts_.devices; }
    StressTest* test() const { return test_; }

    void runningStart();
    void recordExtInformation();

    // The record step of a recording phase, run once at once and then once for every second
    // that passes, also when the timer fires late.
    void startRecordTimer();
    void stopRecordTimer();
    bool recordTimerActive() const;

    void cancelExistTimers();
    void createTimersForCurrentLevel();
    void armLevelTimers(const StaticLevel& level);
    std::size_t pendingTimers() const { return timers_.size(); }

    void commandLoad(const StressTestLevel& stage);
    void commandWarmUpLoad(const StaticLevel& level, bool treadmill);

    void startDevicesCollection(bool stressStage, bool includeRealDevice);
    void stopDevicesCollection(bool includeRealDevice);

    // The SpO2 shown and recorded, in percent; 0 when none came.
    int spO2() const { return spO2_; }
    void setSpO2(int percent);

    // The timer actions.
    void autoRequestBP(const Timings* first);
    void autoRequestPrint(const Timings* first);

signals:
    // The stage clock ran out, or a stop left no stage to run.
    void completed();

private:
    static Timings timingsOf(const StressTestLevel& stage);
    static Timings timingsOf(const StaticLevel& level);
    void armTimings(const Timings& timings);
    QTimer* addTimer(float seconds, bool repeating);
    void copyEventSettings();
    // False, with empty templates and zeros, without an ST object.
    bool readST(STSecond& out);
    void checkEvents(const std::array<int16_t, 12>& st, bool measured);
    void advanceStageClock();
    void recordDueSeconds();

    Parts parts_;
    StressTest* test_ = nullptr;
    std::unique_ptr<QTimer> recordTimer_;
    // Since the first record step of the phase, and the steps taken since.
    QElapsedTimer recordClock_;
    int64_t recordedSteps_ = 0;
    std::vector<std::unique_ptr<QTimer>> timers_;
    int spO2_ = 0;
};

} // namespace corvana
