#pragma once

#include "app/records/NSSpeedObject.h"

#include <QString>

#include <optional>

namespace corvana {

class StressTest;

// METs of a load of a test's exercise device: treadmill speed and grade for a treadmill test,
// otherwise ergometer power for the test's body weight (70 kg when it has none).
class LoadMETs
{
public:
    static float of(const StressTest* test, float speedKmh, float gradePercent, float powerW);
    // The METs of a recorded second's load; nothing when a value they come from is beyond what
    // the test's device reports or is a weight no patient has, or they are no finite number.
    static std::optional<float> ofRecorded(const StressTest* test, const NSSpeedObject& load);
    // As pages print them, one decimal; "--" without a recorded load or for one out of range.
    static QString text(const StressTest* test, const std::optional<NSSpeedObject>& load);
    // A level's METs as pages print them; "--" as for a recorded load.
    static QString text(const StressTest* test, float mets);
    // The METs of ergometer power for a body weight as pages print them.
    static QString ergometerText(float powerW, float weightKg);

private:
    // Whether the test's METs stand for its patient: the standard body would pass for a weight
    // no patient has.
    static bool weighed(const StressTest* test);
};

} // namespace corvana
