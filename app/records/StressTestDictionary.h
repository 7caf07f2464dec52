#pragma once

#include "platform/plist/PlistDict.h"

#include <QVariantMap>

namespace corvana {

class StressTest;

// The whole record of a test as the "info" property list of a test archive, and a new test
// built back from it: patient, pre-test levels, stages, events, results and texts. The
// recording folder, the event thresholds and the printed blood pressures stay behind.
class StressTestDictionary
{
public:
    static PlistDict write(StressTest& test);
    // A new, saved test in a recording folder of its own; nullptr when the save fails, and then
    // neither records nor the folder are left.
    static StressTest* read(const QVariantMap& dictionary);
};

} // namespace corvana
