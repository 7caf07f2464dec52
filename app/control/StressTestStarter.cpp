#include "app/control/StressTestStarter.h"

#include "app/control/MainLog.h"
#include "app/control/MainScreenState.h"
#include "app/control/PretestPhasePanels.h"
#include "app/control/PretestPhases.h"
#include "app/control/ControlLog.h"
#include "app/control/TestStartPanels.h"
#include "app/records/StaticLevel.h"
#include "app/records/StressTest.h"
#include "app/settings/SettingsStore.h"
#include "libs/stagora/ProtocolDBManager.h"

#include <QSettings>

namespace corvana {

StressTestStarter::StressTestStarter(MainScreenState& state, PretestPhases& phases, PretestPhasePanels& phasePanels,
                                     TestStartPanels& panels, const HeartRateTargets& targets)
    : state_(state)
    , phases_(phases)
    , phasePanels_(phasePanels)
    , panels_(panels)
    , targets_(targets)
{
}

StressTestCreator::Protocol StressTestStarter::protocolFrom(ProtocolDBManager& database, const QString& name,
                                                            const SettingsStore& settings, int64_t deviceType)
{
    StressTestCreator::Protocol protocol;
    protocol.name = name;
    protocol.loadKind = database.currentDeviceType();
    protocol.pretest = database.getPretestData();
    protocol.stress = database.getStressProtocolDataWithTableName(name);
    if (protocol.stress.isEmpty() && name != StressTestCreator::kRampAutoName) {
        const QString fault = database.getProtocolFault(name);
        protocol.fault = fault.isEmpty() ? QStringLiteral("Protocol %1 not found").arg(name) : damagedProtocolText(fault);
    }
    const QVariant recovery = settings.value(StressTestCreator::recoveryKeyFor(deviceType));
    if (recovery.isValid()) {
        protocol.recoveryName = recovery.toString();
        protocol.recovery = database.getStressProtocolDataWithTableName(*protocol.recoveryName);
    }
    if (protocol.recovery.isEmpty())
        protocol.defaultRecovery = database.getRecovery();
    return protocol;
}

QString StressTestStarter::damagedProtocolText(const QString& fault)
{
    return QStringLiteral("Damaged protocol: %1").arg(fault);
}

void StressTestStarter::newSchemeWithPatient(Patient* patient)
{
    MainLog::shared().logWith(QStringLiteral("new scheme with patient."));
    state_.holdScreenAwake();
    panels_.showStartRow(patient);
    state_.systemNewStressWaitingStartState();
}

StressTest* StressTestStarter::staticStartWithPatient(Patient* patient, const StressTestCreator::Protocol& protocol,
                                                      const StressTestCreator::Recording& recording,
                                                      const StressTestCreator::Ramp& ramp)
{
    MainLog::shared().logWith(QString::asprintf("Ramp power:%.0f W and duration:%.0f seconds", double(ramp.power),
                                                double(ramp.durationSeconds)));
    if (ramp.power == 0.0f && ramp.durationSeconds == 0.0f && protocol.name == StressTestCreator::kRampAutoName) {
        panels_.askRamp(patient);
        return nullptr;
    }
    const StressTestCreator::Result result = StressTestCreator::create(patient, targets_, protocol, recording, ramp);
    switch (result.outcome) {
    case StressTestCreator::Outcome::Created:
        break;
    case StressTestCreator::Outcome::PatientIncomplete:
        panels_.alertWithTitle(kIncompleteTitle, kIncompleteMessage);
        return nullptr;
    case StressTestCreator::Outcome::RestingViewingTooLong:
        panels_.alertWithTitle(kViewingTitle, kViewingMessage);
        return nullptr;
    case StressTestCreator::Outcome::TooFewPretestRows:
        qCWarning(lcControl) << "the pretest table needs its three rows; no test made.";
        return nullptr;
    case StressTestCreator::Outcome::NoExerciseStage:
        qCWarning(lcControl).noquote() << "protocol" << protocol.name << "has no stage to run; no test made:"
                                       << protocol.fault;
        panels_.alertWithTitle(kUnusableProtocolTitle, protocol.fault);
        return nullptr;
    case StressTestCreator::Outcome::NotSaved:
        return nullptr;
    }
    panels_.bindTest(result.test);
    phases_.restingStart(result.test);
    state_.systemStartPressedState();
    phasePanels_.armLevelTimers(result.test->staticECG());
    return result.test;
}

StressTest* StressTestStarter::rampAnswered(Patient* patient, const StressTestCreator::Protocol& protocol,
                                            const StressTestCreator::Recording& recording, QSettings& defaults,
                                            float power, int minutes)
{
    defaults.setValue(kRampPowerKey, power);
    defaults.setValue(kRampDurationKey, minutes);
    defaults.sync();
    return staticStartWithPatient(patient, protocol, recording, {power, float(minutes * 60)});
}

} // namespace corvana
