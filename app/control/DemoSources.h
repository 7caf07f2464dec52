#pragma once

#include "app/control/zkSPO2Demo.h"

#include <cstdint>
#include <functional>

namespace corvana {

class ECGIntake;
class LiveSTAnalysis;
class LiveTestSettings;
class zkECGDemo;

// The simulated ECG and SpO2 that stand in for the amplifier and the sensor while the settings'
// simulated signal is on. Both live as long as the controller; the collection start and stop
// pause and continue their resting and exercise recordings.
class DemoSources
{
public:
    struct Handlers
    {
        // Each on the source's thread; they must not wait for the main thread.
        std::function<void(int64_t)> heartRate;
        std::function<void(float fraction)> spO2;
    };

    DemoSources(zkECGDemo& ecg, LiveTestSettings& settings);

    // Feeds the intake and the heart rate while the simulated signal stays on; both sources
    // start paused.
    void startDemoSingle(ECGIntake& intake, LiveSTAnalysis& st, const Handlers& handlers);

    zkECGDemo& ecg() { return ecg_; }
    zkSPO2Demo& spO2() { return spO2_; }

private:
    zkECGDemo& ecg_;
    LiveTestSettings& settings_;
    zkSPO2Demo spO2_;
};

} // namespace corvana
