/*
 * Copies the resting ST values of a stress test into plain members, then answers lookups by lead
 * from that copy. fromTest fills in stages and returns early, so hasLevel and hasResult tell a
 * caller how far the data went.
 */
#include "app/stview/STRestingReference.h"

#include "app/records/RecordedValues.h"
#include "app/records/StaticLevel.h"
#include "app/records/StaticSTResult.h"
#include "app/records/StaticSTResultLead.h"
#include "app/records/StressTest.h"

namespace corvana {

STRestingReference STRestingReference::fromTest(const StressTest* test)
{
    STRestingReference reference;
    const StaticLevel* level = test ? test->staticECG() : nullptr;
    if (!level)
        return reference;
    // Set before the result is looked for, so a level without a result still yields its rate.
    reference.hasLevel_ = true;
    reference.rate_ = level->rate();
    const StaticSTResult* result = level->stresult();
    if (!result)
        return reference;
    reference.hasResult_ = true;
    const auto records = result->allLeadsArray();
    for (std::size_t index = 0; index < records.size(); ++index) {
        const StaticSTResultLead* record = records[index];
        if (!record)
            continue;
        reference.leads_[index] = Lead{record->pointsTemplate(), int16_t(record->uv()), record->slope(),
                                       int16_t(record->z()),     int16_t(record->j()),  int16_t(record->jms())};
    }
    return reference;
}

const STRestingReference::Lead* STRestingReference::lead(int64_t index) const
{
    // The range test comes first because it guards the array subscript.
    if (!STLists::isLead(index) || !leads_[std::size_t(index)])
        return nullptr;
    return &*leads_[std::size_t(index)];
}

STTemplate STRestingReference::templateOf(int64_t index) const
{
    const Lead* found = lead(index);
    return found ? found->samples : STTemplate();
}

} // namespace corvana
