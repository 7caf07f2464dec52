#pragma once

namespace corvana {

class StaticLevel;

// The screen and devices as the pre-test phases drive them; the main screen implements it.
class PretestPhasePanels
{
public:
    virtual ~PretestPhasePanels() = default;
    virtual void enableBPEntry(bool on) = 0;
    // Pauses the simulated ECG and SpO2 and drops the phase's timers.
    virtual void pauseCollection() = 0;
    virtual void resumeCollection() = 0;
    // The resting-ECG confirm screen; its Continue builds the resting ST reference.
    virtual void showStaticConfirm(StaticLevel* level) = 0;
};

} // namespace corvana
