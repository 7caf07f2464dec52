#pragma once

#include "app/control/LiveTestPanels.h"
#include "ecgtools/util/EcgBatch.h"

#include <QObject>
#include <QString>

#include <array>
#include <cstdint>
#include <mutex>

namespace corvana {

class ECGErrorLog;
class LiveSTAnalysis;
class LiveTestSettings;
class MainScreenState;
class NSStressTestDataManager;
class PhaseLimits;
class StressECGSwapCollection;
class zkECGBuffer;

// Every ECG batch of the live test, from the amplifier, the simulated source or the filler,
// goes through appendECG(): by the test state into the resting collector or the recording files
// and the ST analysis, and always to the real-time view and the rolling buffer. It also reports
// the running pre-test phase's progress to the start row.
//
// Threads: appendECG() and the amplifier callbacks run on the source's thread and never wait
// for the main thread: screen updates are queued to it. The state and the phase limits are
// atomics; the test's texts and targets are copies under a mutex, so End may delete the test.
class ECGIntake : public QObject
{
    Q_OBJECT

public:
    static inline const QString kMainThreadWarning = QStringLiteral("Warning received ECG in Mainthread");

    struct Parts
    {
        MainScreenState& state;
        StressECGSwapCollection& collector;
        NSStressTestDataManager& recording;
        PhaseLimits& limits;
        LiveSTAnalysis& st;
        zkECGBuffer& buffer;
        ECGErrorLog& errors;
        LiveTestSettings& settings;
        LiveTestPanels& panels;
    };

    explicit ECGIntake(const Parts& parts, QObject* parent = nullptr);

    // What the intake shows of the current test; cleared with no test.
    void setTestInfo(const QString& deviceInfo, int64_t targetHR, int64_t maxPredHR);
    void clearTestInfo() { setTestInfo({}, 0, 0); }

    void appendECG(const EcgBatch& batch, int32_t rate, bool fake);

    // The amplifier's callbacks.
    void dataReceived(const EcgBatch& batch, int32_t deviceRate);
    void heartBeatRateDetected(int32_t heartRate);
    void dataErrorDetected(const QString& description);
    void leadsConnectivityStatusUpdated(const std::array<bool, 12>& connected);

    // Shows a heart rate on the left panel, with the beat sound when asked; any thread.
    void showHeartRate(int64_t heartRate, bool beat);
    // From any thread: the panels show whether the heart rate is held for noise.
    void showNoisyECG(bool noisy);

    // The device check sheet is shown: it gets heart rates and lead status too.
    void setDeviceCheckShown(bool shown) { deviceCheckShown_ = shown; }

signals:
    // A batch came on the main thread: the screen warns.
    void receivedOnMainThread(const QString& warning);

private:
    struct TestInfo
    {
        QString deviceInfo;
        int64_t targetHR = 0;
        int64_t maxPredHR = 0;
    };

    TestInfo testInfo() const;
    void drawAtRate(int32_t rate);
    void route(const EcgBatch& batch, int32_t rate, bool fake);
    void recordPhase(const EcgBatch& batch, int32_t rate, bool fake, LiveTestPanels::StartButton button);
    void restingProgress(float seconds);
    void phaseProgress(float seconds, LiveTestPanels::StartButton button);
    template <typename Step>
    void onMain(Step step);

    Parts parts_;
    mutable std::mutex infoMutex_;
    TestInfo info_;
    std::atomic<bool> deviceCheckShown_{false};
    // The rate last given to the real-time view; 0 before the first batch.
    std::atomic<int32_t> realtimeRate_{0};
};

} // namespace corvana
