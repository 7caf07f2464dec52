#pragma once

#include "libs/stagora/ProtocolTypes.h"

#include <QList>

#include <memory>

namespace corvana {

// One row of a protocol: a pre-test phase or an exercise or recovery stage. Rows are handed
// out by shared pointer because the stage table edits them in place; a fresh list is read
// from the database for every opening. Times are seconds; a negative time means "none".
struct ZKStressProtocolElement
{
    static constexpr float kKmhPerMph = 1.609344f;
    static constexpr float kKgmPerMinPerWatt = 6.118f;

    int id = 0;           // the row's key in the database
    int pretestPost = -1; // pre-test phase 0 rest, 1 deep breathing, 2 warm-up; -1 for a stage
    int saving = -1;      // pre-test: seconds of the phase that are stored
    int stage = 0;        // stage number from 1; 0 for a pre-test phase
    float kmh_or_w = 0.0f; // treadmill km/h or ergometer W
    float mph = 0.0f;      // the treadmill speed in miles per hour, derived on reading
    float grade = 0.0f;    // treadmill %
    float kgm_min = 0.0f;  // the ergometer load in kg·m/min, derived on reading
    int second = 0;       // stage duration; for a pre-test phase its longest viewing time
    int toTarget = 0;     // seconds over which the load moves to the stage's target
    int BPFirst = 0;
    int BPRepeat = 0;
    int PrintFirst = 0;
    int PrintRepeat = 0;
    DeviceType deviceType = DeviceType::Ergometer;
};

using ProtocolElements = QList<std::shared_ptr<ZKStressProtocolElement>>;

} // namespace corvana
