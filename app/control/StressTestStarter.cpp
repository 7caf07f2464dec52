/*
 * Collects the tables a test is made from and turns a press of Start into a stored test with its
 * resting phase running. protocolFrom reads the tables and, where one comes back empty, words the
 * reason at once, so that staticStartWithPatient can refuse later without the database. A ramp
 * start passes through staticStartWithPatient twice: the first call only opens the dialog, and
 * rampAnswered makes the second with the values given. The screen state moves on only after the
 * record exists, so a refused start leaves it unchanged.
 */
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
#include "libs/stagora/BuiltInProtocols.h"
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

namespace {

// Why the stored table of that name gives no rows, for the user; a table the user did not pick
// is named.
QString noRowsText(ProtocolDBManager& database, const QString& name, bool picked)
{
    // An empty table has two causes, told apart here: with a fault its rows were refused, without
    // one there is nothing stored under that name.
    const QString fault = database.getProtocolFault(name);
    if (fault.isEmpty())
        return QStringLiteral("Protocol %1 not found").arg(name);
    // Both texts go into one arg call: chained calls would take a "%2" inside the fault for a
    // place marker.
    return StressTestStarter::damagedProtocolText(picked ? fault : QStringLiteral("%1 of %2").arg(fault, name));
}

} // namespace

StressTestCreator::Protocol StressTestStarter::protocolFrom(ProtocolDBManager& database, const QString& name,
                                                            const SettingsStore& settings, int64_t deviceType)
{
    StressTestCreator::Protocol protocol;
    protocol.name = name;
    protocol.loadKind = database.currentDeviceType();
    protocol.pretest = database.getPretestData();
    if (protocol.pretest.isEmpty())
        protocol.pretestFault = noRowsText(database, database.pretestTableName(), false);
    protocol.stress = database.getStressProtocolDataWithTableName(name);
    // The ramp's single stage is made from the dialog's power and duration, so for that name an
    // empty table is no fault.
    if (protocol.stress.isEmpty() && name != StressTestCreator::kRampAutoName)
        protocol.fault = noRowsText(database, name, true);
    const QVariant recovery = settings.value(StressTestCreator::recoveryKeyFor(deviceType));
    // The name is kept even when its table turns out empty; the default is then read below in its
    // place.
    if (recovery.isValid()) {
        protocol.recoveryName = recovery.toString();
        protocol.recovery = database.getStressProtocolDataWithTableName(*protocol.recoveryName);
    }
    if (protocol.recovery.isEmpty())
        protocol.defaultRecovery = database.getRecovery();
    // Set only when both tables are empty, and worded for the default one, the last that could
    // have served.
    if (protocol.recovery.isEmpty() && protocol.defaultRecovery.isEmpty())
        protocol.recoveryFault = noRowsText(database, BuiltInProtocols::kDefaultRecoveryName, false);
    return protocol;
}

QString StressTestStarter::damagedProtocolText(const QString& fault)
{
    return QStringLiteral("Damaged protocol: %1").arg(fault);
}

void StressTestStarter::newSchemeWithPatient(Patient* patient)
{
    MainLog::shared().logWith(QStringLiteral("new scheme with patient."));
    // Held from the start row on; completedStressTest releases it when the test ends.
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
    // Power and duration both 0 mean not asked yet. Answering the dialog with 0 W and 0 minutes
    // therefore opens it again.
    if (ramp.power == 0.0f && ramp.durationSeconds == 0.0f && protocol.name == StressTestCreator::kRampAutoName) {
        panels_.askRamp(patient);
        return nullptr;
    }
    // A test without recovery would end unwatched at the peak of its exercise.
    if (!protocol.recoveryFault.isEmpty()) {
        refuse(QStringLiteral("no recovery stages, the default recovery included"), protocol.recoveryFault);
        return nullptr;
    }
    // The creator shows nothing to the user; each outcome is turned into its message below, and
    // only Created leaves the switch with a test to use.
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
        refuse(QStringLiteral("the pretest table gives no phases"), protocol.pretestFault);
        return nullptr;
    case StressTestCreator::Outcome::NoExerciseStage:
        refuse(QStringLiteral("protocol %1 has no stage to run").arg(protocol.name), protocol.fault);
        return nullptr;
    case StressTestCreator::Outcome::NotSaved:
        return nullptr;
    }
    // From here on the test exists. Its resting phase starts and the panels get the test before
    // the state changes; the timers come last, taken from the resting level.
    phases_.restingStart(result.test);
    panels_.bindTest(result.test);
    state_.systemStartPressedState();
    phasePanels_.armLevelTimers(result.test->staticECG());
    return result.test;
}

void StressTestStarter::refuse(const QString& what, const QString& why)
{
    qCWarning(lcControl).noquote() << what + QStringLiteral("; no test made:") << why;
    panels_.alertWithTitle(kUnusableProtocolTitle, why);
}

StressTest* StressTestStarter::rampAnswered(Patient* patient, const StressTestCreator::Protocol& protocol,
                                            const StressTestCreator::Recording& recording, QSettings& defaults,
                                            float power, int minutes)
{
    // Kept before the start is tried, so the answer is there as the next default even when the
    // start is refused.
    defaults.setValue(kRampPowerKey, power);
    defaults.setValue(kRampDurationKey, minutes);
    defaults.sync();
    // The dialog gives minutes, the creator wants seconds: 10 becomes 600.
    return staticStartWithPatient(patient, protocol, recording, {power, float(minutes * 60)});
}

} // namespace corvana
