#pragma once

#include "platform/plist/PlistDict.h"

#include <QVariantMap>

#include <functional>

namespace corvana {

class StressTest;

// The whole record of a test as the "info" property list of a test archive, and a new test
// built back from it: patient, pre-test levels, stages, events, results and texts. The
// recording folder, the event thresholds and the printed blood pressures stay behind.
class StressTestDictionary
{
public:
    static PlistDict write(StressTest& test);
    // A new, saved test in a recording folder of its own, which `fill` gives the test's
    // recordings before the save: a test on record always has them, wherever a kill stops the
    // import. nullptr when the fill or the save fails, and then neither records nor the folder
    // and the recording files in it are left.
    static StressTest* read(const QVariantMap& dictionary, const QString& folder,
                            const std::function<bool(const StressTest&)>& fill);
};

} // namespace corvana
