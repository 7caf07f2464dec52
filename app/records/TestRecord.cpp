#include "app/records/TestRecord.h"

#include "app/records/StressTest.h"

namespace corvana {

bool saveThroughTest(StoredObject& record)
{
    auto* test = static_cast<StressTest*>(record.linked(record.toOneIndex(u"test")));
    return test && test->save();
}

} // namespace corvana
