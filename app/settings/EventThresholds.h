#pragma once

#include "app/settings/LeadFlags.h"

#include <array>

namespace corvana {

// ST levels of the twelve leads in micro-volts, in lead order.
using LeadSTValues = std::array<float, kLeadFlagCount>;

// What the event deciders compare against: the switches as the event section shows them
// and the thresholds as stored. ST thresholds in mV (depressions as positive amounts),
// durations in seconds, blood pressure in mmHg, SpO2 in percent.
struct EventThresholds
{
    LeadFlags enableLead{};
    bool stElevationOn = false;
    float stElevation = 0;
    bool stDepressionOn = false;
    float stDepression = 0;
    bool deltaSTElevationOn = false;
    float deltaSTElevation = 0;
    bool deltaSTDepressionOn = false;
    float deltaSTDepression = 0;
    int stDuration = 60;

    bool bpOn = false;
    int bpSys = 150;
    int bpDia = 100;

    bool spo2On = false;
    float spo2Value = 85;
    float spo2Duration = 10;
};

} // namespace corvana
