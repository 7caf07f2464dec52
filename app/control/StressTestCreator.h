#pragma once

#include "libs/stagora/ZKStressProtocolElement.h"

#include <QColor>
#include <QString>

#include <cstdint>
#include <optional>

namespace corvana {

class HeartRateTargets;
class Patient;
class StressTest;
class StressTestLevel;

// Makes a new test record from a patient and the protocol tables: the three pre-test levels,
// the exercise stages (or one ramp stage) and the recovery stages, then saves it. Main thread.
class StressTestCreator
{
public:
    static inline const QString kRampAutoName = QStringLiteral("RampAuto");

    // The tables and choices the test is made from, as the protocol database and the settings
    // give them at the press of Start.
    struct Protocol
    {
        QString name;                 // the protocol pull-down's title
        DeviceType loadKind = DeviceType::Treadmill;
        ProtocolElements pretest;
        ProtocolElements stress;
        std::optional<QString> recoveryName; // empty when the settings name none
        ProtocolElements recovery;           // the named recovery table
        ProtocolElements defaultRecovery;
        QString fault; // why the stress table has no stage to run, for the user; empty when it has
        QString pretestFault;  // why the pre-test table gives no phases, for the user
        QString recoveryFault; // why neither the named nor the default recovery gives stages
    };

    // Where the test is recorded from.
    struct Recording
    {
        int64_t panoLead = 0;
        int64_t deviceType = 0; // 1 treadmill, 2 ergometer, 0 none
        QString ecgDeviceInfo;
    };

    // The ramp dialog's answer; both 0 outside a ramp test.
    struct Ramp
    {
        float power = 0.0f;           // W
        float durationSeconds = 0.0f;
    };

    enum class Outcome {
        Created,
        PatientIncomplete,
        RestingViewingTooLong,
        TooFewPretestRows,
        NoExerciseStage, // a test without one would go straight into recovery
        NotSaved
    };

    struct Result
    {
        Outcome outcome = Outcome::Created;
        StressTest* test = nullptr; // only with Created
    };

    // The settings key naming the recovery protocol for a test's device type.
    static QString recoveryKeyFor(int64_t deviceType);

    // A stage's block: the same teal for every stage, its opacity following the workload.
    static QColor stageColour(float mets);

    // A refused table makes no record, so nothing half-made is left behind.
    static Result create(Patient* patient, const HeartRateTargets& targets, const Protocol& protocol,
                         const Recording& recording, const Ramp& ramp);

private:
    static bool hasExerciseStage(const Protocol& protocol);
    // Start values carried from one stage to the next.
    struct Carried
    {
        float speed = 0.0f;
        float grade = 0.0f;
        float power = 0.0f;
    };

    static int addRampStage(StressTest* test, const Protocol& protocol, const Ramp& ramp);
    static int addStressStages(StressTest* test, const Protocol& protocol, Carried& carried);
    static void addRecoveryStages(StressTest* test, const Protocol& protocol, int firstSort, Carried& carried);
    static void setLoad(StressTestLevel* stage, const ZKStressProtocolElement& row, DeviceType loadKind,
                        Carried& carried);
};

} // namespace corvana
