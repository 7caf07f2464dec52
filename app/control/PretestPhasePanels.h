#pragma once

#include <QString>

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
    // Restarts the simulated sources; into the exercise also the exercise device and SpO2 sensor.
    virtual void resumeCollection(bool intoExercise) = 0;
    // The resting-ECG confirm screen; its Continue builds the resting ST reference.
    virtual void showStaticConfirm(StaticLevel* level) = 0;
    // The one-second record step of a recording phase, fired once at once.
    virtual void startRecordTimer() = 0;
    // Stops the record step and the blood-pressure time-out.
    virtual void stopRecordTimer() = 0;
    // Drops the previous phase's timers and arms the level's blood-pressure and print timers.
    virtual void armLevelTimers(StaticLevel* level) = 0;
    virtual void commandWarmUpLoad(const StaticLevel& level, bool treadmill) = 0;
    virtual void makeStaticSTAnalisys(StaticLevel* level) = 0;
    virtual void alert(const QString& text) = 0;
};

} // namespace corvana
