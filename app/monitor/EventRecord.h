#pragma once

#include "app/monitor/ProgressMarker.h"

namespace corvana {

class StoredObject;
class StressTest;

// What the markers and pop-overs need of any event record, whatever its kind: its test.
// Main thread.
class EventRecord
{
public:
    EventRecord() = delete;

    static StressTest* testOf(ProgressMarker::Kind kind, StoredObject* record);
};

} // namespace corvana
