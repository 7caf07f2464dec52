#pragma once

#include "app/monitor/ProgressMarker.h"

namespace corvana {

class StoredObject;
class StressTest;

// What the markers and pop-overs need of any event record, whatever its kind: its test and
// the second it stands at. Main thread.
class EventRecord
{
public:
    EventRecord() = delete;

    static StressTest* testOf(ProgressMarker::Kind kind, StoredObject* record);
    static float secondOf(ProgressMarker::Kind kind, StoredObject* record);
};

} // namespace corvana
