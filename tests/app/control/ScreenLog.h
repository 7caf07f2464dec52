#pragma once

#include "app/control/MainScreenPanels.h"
#include "app/control/PretestPhasePanels.h"
#include "app/control/TestStartPanels.h"
#include "app/records/Patient.h"

#include <QStringList>

#include <vector>

namespace corvana::test {

// The screen side as the states drive it: what was enabled and which steps ran, in order.
class ScreenLog : public MainScreenPanels, public PretestPhasePanels, public TestStartPanels
{
public:
    void applyControls(const MainScreenControls& controls) override { applied.push_back(controls); }
    void stopTimersAndDevice() override { steps << QStringLiteral("stop"); }
    void abandonTest() override { steps << QStringLiteral("abandon"); }
    void completeTest() override { steps << QStringLiteral("complete"); }
    void removeStartRow() override { steps << QStringLiteral("remove start row"); }
    void showHome() override { steps << QStringLiteral("home"); }
    void alert(const QString& text) override { steps << QStringLiteral("alert ") + text; }

    void enableBPEntry(bool on) override { steps << (on ? QStringLiteral("BP on") : QStringLiteral("BP off")); }
    void pauseCollection() override { steps << QStringLiteral("pause"); }
    void resumeCollection(bool intoExercise) override
    {
        steps << (intoExercise ? QStringLiteral("resume into exercise") : QStringLiteral("resume"));
    }
    void showStaticConfirm(StaticLevel*) override { steps << QStringLiteral("confirm"); }
    void startRecordTimer() override { steps << QStringLiteral("record"); }
    void stopRecordTimer() override { steps << QStringLiteral("record stop"); }
    void armLevelTimers(StaticLevel*) override { steps << QStringLiteral("arm"); }
    void commandWarmUpLoad(const StaticLevel&, bool treadmill) override
    {
        steps << (treadmill ? QStringLiteral("load speed") : QStringLiteral("load power"));
    }
    void makeStaticSTAnalisys(StaticLevel*) override { steps << QStringLiteral("ST reference"); }

    void showStartRow(Patient*) override { steps << QStringLiteral("start row"); }
    void askRamp(Patient*) override { steps << QStringLiteral("ask ramp"); }
    void bindTest(StressTest*) override { steps << QStringLiteral("bind"); }
    void alertWithTitle(const QString& title, const QString& message) override
    {
        steps << QStringLiteral("alert %1: %2").arg(title, message);
    }
    bool deviceCheckCanShow() const override { return deviceCheckFree; }
    void showDeviceCheck(Patient* patient) override { steps << QStringLiteral("device check ") + patient->lastname(); }

    bool deviceCheckFree = true;
    std::vector<MainScreenControls> applied;
    QStringList steps;
};

} // namespace corvana::test
