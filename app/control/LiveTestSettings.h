#pragma once

#include "app/settings/EventThresholds.h"

#include <QString>

#include <array>
#include <cstdint>
#include <optional>

namespace corvana {

// The settings the live test reads while it runs: the simulated signal, the J+ms offset, the
// event thresholds with their deciders and automatic printing. The settings screen implements
// it; openDemo() and randomSpO2() are asked from the sources' threads.
class LiveTestSettings
{
public:
    virtual ~LiveTestSettings() = default;

    virtual bool openDemo() const = 0;
    virtual QString demoName() const = 0;
    // The next simulated SpO2 as a fraction.
    virtual float randomSpO2() const = 0;

    // J+ms in ms: `lessThanThreshold` up to `thresholdST` beats per minute, above it `moreThanThreshold`.
    virtual float thresholdST() const = 0;
    virtual float lessThanThreshold() const = 0;
    virtual float moreThanThreshold() const = 0;

    virtual EventThresholds eventThresholds() const = 0;
    virtual unsigned isAvailableSTEvent(const LeadSTValues& current, const LeadSTValues& resting) = 0;
    virtual QString STEventReason(unsigned result) const = 0;
    // SpO2 as a fraction.
    virtual bool isAvailableSpO2Event(float spo2) = 0;
    // A new test starts with no ST or SpO2 episode running.
    virtual void resetDeciders() = 0;

    virtual bool printRealTimeECG() const = 0;
    // The tester's per-lead ST multipliers, while the tester's ST page exists.
    virtual std::optional<std::array<float, 12>> testerSTRates() const = 0;
};

} // namespace corvana
