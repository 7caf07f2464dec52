#pragma once

#include "ecgtools/util/EcgBatch.h"

namespace corvana {

// What the resting level keeps of the collected ECG: the newest planned seconds, or all of it
// with the duration cut to the whole seconds held when less was collected.
struct RestingECGKeep
{
    EcgBatch ecg;
    float duration = 0.0f;

    static RestingECGKeep of(const EcgBatch& held, int rate, float plannedDuration);
};

} // namespace corvana
