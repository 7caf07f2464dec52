#pragma once

#include "app/control/StressTestCreator.h"

class QSettings;

namespace corvana {

class HeartRateTargets;
class MainScreenState;
class PretestPhasePanels;
class PretestPhases;
class ProtocolDBManager;
class SettingsStore;
class TestStartPanels;

// From a chosen patient to the resting ECG: the start row, Start (through the ramp dialog for the
// ramp protocol) and the new test. Main thread.
class StressTestStarter
{
public:
    static inline const QString kRampPowerKey = QStringLiteral("RampAuto_Default_Power_Key");
    static inline const QString kRampDurationKey = QStringLiteral("RampAuto_Default_Duration_Key");
    static inline const QString kIncompleteTitle = QStringLiteral("Uncompleted");
    static inline const QString kIncompleteMessage =
        QStringLiteral("Patien's birthday, gender, body height, body weight must set.");
    static inline const QString kViewingTitle = QStringLiteral("Stoped");
    static inline const QString kViewingMessage =
        QStringLiteral("因暂存ECG的存储方法限制，静态的最大观察时间不可超过3分钟。");
    static inline const QString kUnusableProtocolTitle = QStringLiteral("Protocol not usable");

    // What the user is told of a stored protocol whose rows break a rule.
    static QString damagedProtocolText(const QString& fault);

    StressTestStarter(MainScreenState& state, PretestPhases& phases, PretestPhasePanels& phasePanels,
                      TestStartPanels& panels, const HeartRateTargets& targets);

    // The tables of the chosen protocol, the recovery named in the settings for the device, and
    // why the chosen one has no stage to run.
    static StressTestCreator::Protocol protocolFrom(ProtocolDBManager& database, const QString& name,
                                                    const SettingsStore& settings, int64_t deviceType);

    void newSchemeWithPatient(Patient* patient);
    // Start; with power and duration 0 the ramp protocol asks for them first. The new test, or
    // nullptr while the dialog is open or when the test could not be made (the state stays 5).
    StressTest* staticStartWithPatient(Patient* patient, const StressTestCreator::Protocol& protocol,
                                       const StressTestCreator::Recording& recording,
                                       const StressTestCreator::Ramp& ramp);
    // The ramp dialog's answer, kept as the next defaults; minutes as the dialog gives them.
    StressTest* rampAnswered(Patient* patient, const StressTestCreator::Protocol& protocol,
                             const StressTestCreator::Recording& recording, QSettings& defaults, float power,
                             int minutes);

private:
    // A start that no test can come of: the log says what, the user is told why.
    void refuse(const QString& what, const QString& why);

    MainScreenState& state_;
    PretestPhases& phases_;
    PretestPhasePanels& phasePanels_;
    TestStartPanels& panels_;
    const HeartRateTargets& targets_;
};

} // namespace corvana
