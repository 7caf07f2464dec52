#pragma once

#include "libs/stagora/ZKStressProtocolElement.h"

#include <QString>

namespace corvana {

// One protocol the database is seeded with; it can be copied under a new name but not
// deleted, and its durations and loads do not change.
struct BuiltInProtocol
{
    QString name;
    ProtocolKind kind;
    DeviceType deviceType;
    ProtocolElements rows; // they take the protocol's device when read back
};

// The protocols every new database starts with, written from common exercise-testing
// practice: the three pre-test phases, the standard incremental treadmill protocols, cycle
// ergometer steps and a ramp, the automatic ramp and a default recovery per device.
class BuiltInProtocols
{
public:
    static const QString kPretestName;
    static const QString kDefaultRecoveryName;
    static const QString kRampAutoName;

    static QList<BuiltInProtocol> all();
    // The choice a new database offers for each kind before the user picks one.
    static QString defaultSelection(DeviceType type, ProtocolKind kind);

private:
    struct TreadmillStep
    {
        float mph;
        float gradePercent;
    };

    static ProtocolElements pretest(DeviceType type);
    static ProtocolElements treadmillStages(std::initializer_list<TreadmillStep> steps, int seconds);
    static ProtocolElements ergometerSteps(float firstW, float stepW, int count, int seconds, int toTarget);
    static ProtocolElements rampAuto();
    static ProtocolElements recovery(std::initializer_list<float> loads);
    static std::shared_ptr<ZKStressProtocolElement> stage(int number, int seconds, float load, float grade,
                                                          int toTarget);
    static float kmhFromMph(float mph);
};

} // namespace corvana
