#pragma once

#include "app/settings/EventThresholds.h"

#include <QString>

namespace corvana {

// The once-a-second ST and SpO2 event deciders and the blood-pressure check of each
// reading. An ST condition is reported once, on the second it has lasted `stDuration`
// seconds in a row; the end of a reported episode is reported once too. An SpO2 event is
// raised once SpO2 has stayed below the limit for the set seconds, and not again until it
// has come back to the limit. `reset()` at the start of a test keeps one test's episode
// from ending in the next.
// Plain object: one thread at a time (the main screen's record step).
class EventDecider
{
public:
    enum STResult : unsigned {
        kSTNone = 0,
        kSTElevation = 1,
        kSTDepression = 2,
        kSTBoth = 3,
        kSTEnded = 7,
    };

    // Current and resting ST of each lead in micro-volts.
    unsigned isAvailableSTEvent(const LeadSTValues& current, const LeadSTValues& resting, const EventThresholds& t);
    // The note of the latest second for a result: which condition, in which lead.
    QString STEventReason(unsigned result) const;
    // SpO2 as a fraction (0.95 = 95 %).
    bool isAvailableSpO2Event(float spo2, const EventThresholds& t);
    static bool isAvailableBPEvent(float sys, float dia, const EventThresholds& t);

    void reset();

private:
    int elevationSeconds_ = 0;
    int depressionSeconds_ = 0;
    QString elevationNote_;
    QString depressionNote_;
    bool continuedSTEvent_ = false;
    float spo2EventDuration_ = 0;
    bool spo2EventStillExist_ = false;
};

} // namespace corvana
