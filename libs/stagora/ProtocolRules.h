#pragma once

#include "libs/stagora/ZKStressProtocolElement.h"

#include <QString>

namespace corvana {

// What the database accepts before it writes: names a clinician can tell apart and rows a
// test can run. The editor checks first; these checks stand whatever the caller is.
class ProtocolRules
{
public:
    static constexpr int kMaxNameLength = 100;
    // The widest limits of the supported exercise devices; a stored load is commanded as is.
    static constexpr float kMaxTreadmillSpeedKmh = 29.9f;
    static constexpr float kMaxTreadmillGradePercent = 25.0f;
    static constexpr float kMaxErgometerPowerW = 999.0f;
    // The resting ECG is held in memory for at most three minutes of viewing.
    static constexpr int kMaxRestingViewingSeconds = 180;
    static constexpr int kPretestRowCount = 3;
    // No stage runs longer than an hour; a longer one is a slip of the keys.
    static constexpr int kMaxStageSeconds = 60 * 60;
    // More stages than any exercise protocol has; a longer list is damage, not a protocol.
    static constexpr int kMaxStageCount = 100;

    // Not empty, not only blanks, at most kMaxNameLength characters.
    static bool isValidName(const QString& name);
    // More than no time and at most kMaxStageSeconds.
    static bool isValidDuration(int seconds);
    // Rows of the kind for the device: at least one (three pre-test phases) and at most
    // kMaxStageCount, each with a valid duration, no negative time to target and loads within
    // the device's limits.
    static bool areValidRows(const ProtocolElements& rows, ProtocolKind kind, DeviceType type);
    // The first of those rules the rows break, in a few words for the user ("bad load in
    // stage 2"); empty when they keep them all.
    static QString faultOf(const ProtocolElements& rows, ProtocolKind kind, DeviceType type);

private:
    static QString rowFault(const ZKStressProtocolElement& row, ProtocolKind kind, DeviceType type, int position);
    static bool isWithin(float value, float maximum);
};

} // namespace corvana
