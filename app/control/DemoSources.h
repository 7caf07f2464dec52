#pragma once

#include "app/control/zkSPO2Demo.h"

#include <cstdint>
#include <functional>

namespace corvana {

class ECGIntake;
class LiveSTAnalysis;
class LiveTestSettings;
class StressTestLevel;
class zkBPDemo;
class zkECGDemo;

// The simulated ECG, SpO2 and blood pressure that stand in for the amplifier and the devices
// while the settings' simulated signal is on. They live as long as the controller; the
// collection start and stop pause and continue the resting and exercise recordings, and the
// stages of a test set the demo patient's effort, which heart rate and pressure follow.
class DemoSources
{
public:
    struct Handlers
    {
        // Each on the source's thread; they must not wait for the main thread.
        std::function<void(int64_t)> heartRate;
        std::function<void(float fraction)> spO2;
    };

    DemoSources(zkECGDemo& ecg, zkBPDemo& bp, LiveTestSettings& settings);

    // Feeds the intake and the heart rate while the simulated signal stays on; both sources
    // start paused.
    void startDemoSingle(ECGIntake& intake, LiveSTAnalysis& st, const Handlers& handlers);

    // The demo patient at rest: before a test and between tests.
    void rest();
    // The demo patient in this stage of the test from now on.
    void followStage(const StressTestLevel& stage);

    zkECGDemo& ecg() { return ecg_; }
    zkSPO2Demo& spO2() { return spO2_; }

private:
    zkECGDemo& ecg_;
    zkBPDemo& bp_;
    LiveTestSettings& settings_;
    zkSPO2Demo spO2_;
};

} // namespace corvana
