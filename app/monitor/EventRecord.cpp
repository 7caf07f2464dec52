/*
 * Turns a marker kind and an untyped record pointer into the record's own class and asks that
 * class for its test. testOf rejects null and passes a generic lambda to withRecord, whose switch
 * is the one place that ties kinds to classes.
 */
#include "app/monitor/EventRecord.h"

#include "app/records/BPEvent.h"
#include "app/records/BPResult.h"
#include "app/records/ManualEvent.h"
#include "app/records/MaxHREvent.h"
#include "app/records/STEvent.h"
#include "app/records/STTopEvent.h"
#include "app/records/SpO2Event.h"
#include "app/records/StressTest.h"

namespace corvana {

namespace {

// Runs `visit` with the record as its own class.
template <typename Visit>
auto withRecord(ProgressMarker::Kind kind, StoredObject* record, Visit&& visit)
{
    using Kind = ProgressMarker::Kind;
    // The casts check nothing at run time, so the kind must match the object's real class.
    switch (kind) {
    case Kind::STEvent:
        return visit(*static_cast<STEvent*>(record));
    case Kind::TopSTEvent:
        return visit(*static_cast<STTopEvent*>(record));
    case Kind::ManualEvent:
        return visit(*static_cast<ManualEvent*>(record));
    case Kind::SpO2Event:
        return visit(*static_cast<SpO2Event*>(record));
    case Kind::BPEvent:
        return visit(*static_cast<BPEvent*>(record));
    case Kind::BPResult:
        return visit(*static_cast<BPResult*>(record));
    // Leaves the switch for the return below it, so that every path returns a value.
    case Kind::MaxHREvent:
        break;
    }
    return visit(*static_cast<MaxHREvent*>(record));
}

} // namespace

StressTest* EventRecord::testOf(ProgressMarker::Kind kind, StoredObject* record)
{
    if (!record)
        return nullptr;
    return withRecord(kind, record, [](auto& event) -> StressTest* { return event.test(); });
}

} // namespace corvana
